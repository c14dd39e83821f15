# Compiler settings shared by every target of the project.

# The test programs use a precompiled header, which ccache caches only when it may ignore the
# header's defines and time macros.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    find_program(ENV_PROGRAM env REQUIRED)
    set(launcher ${ENV_PROGRAM} CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# LLVM's linker, where it is installed and the compiler takes it, links the test programs two to
# three times faster than GNU ld, which spent a few percent of each tree's build.
option(ORVEX_LLD "Link with LLVM's linker when the compiler can" ON)
if(ORVEX_LLD)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=lld ORVEX_HAS_LLD)
    if(ORVEX_HAS_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

add_compile_options(-Wall -Wextra -Wformat=2 -Wnon-virtual-dtor)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wshadow=local)
endif()
if(ORVEX_WERROR)
    add_compile_options(-Werror)
endif()

# Every target compiles its sources in batches of a few each (a unity build): the headers and
# the templates its sources share are parsed and generated once per batch instead of once per
# source, while a changed source rebuilds only its batch. Names private to a source (anonymous
# namespaces, static functions) must therefore be unique within its target. A build without
# batches (ORVEX_UNITY=OFF) stays correct; a batch size of 0 puts each target's sources in one,
# which shows every clash at once. Batches of up to 32 took a tenth less processor time than
# batches of up to 16: each batch of tests generates the same Google Test and standard templates.
option(ORVEX_UNITY "Compile each target's sources in batches" ON)
set(ORVEX_BATCH 32 CACHE STRING "Sources per batch; 0 puts each target's in one")
set(CMAKE_UNITY_BUILD ${ORVEX_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ORVEX_BATCH})
if(ORVEX_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A type private to its source is, in a batch, a type of an "included" file.
    add_compile_options(-Wno-subobject-linkage)
endif()

# Spreads a target's sources evenly over the fewest batches of at most ORVEX_BATCH each: forty
# sources make two batches of twenty, not one of thirty-two and one of eight, whose larger alone
# held up the end of a two-processor build while the other processor stood idle.
function(orvex_balance_batches target)
    if(NOT ORVEX_UNITY OR ORVEX_BATCH LESS_EQUAL 0)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    set(count 0)
    foreach(source IN LISTS sources)
        if(source MATCHES "\\.(cpp|cc|cxx)$")
            math(EXPR count "${count} + 1")
        endif()
    endforeach()
    if(count GREATER ORVEX_BATCH)
        math(EXPR batches "(${count} + ${ORVEX_BATCH} - 1) / ${ORVEX_BATCH}")
        math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
        set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${size})
    endif()
endfunction()

# The same for every target defined in the folder and the folders below it.
function(orvex_balance_batches_under folder)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type STREQUAL "UTILITY" AND NOT type STREQUAL "INTERFACE_LIBRARY")
            orvex_balance_batches(${target})
        endif()
    endforeach()
    get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(below IN LISTS folders)
        orvex_balance_batches_under(${below})
    endforeach()
endfunction()

# Debug information is line tables only: backtraces and sanitizer reports keep their functions,
# files and lines, while each object compiles about a third faster. A debugger that should show
# locals and types asks for the full information with ORVEX_FULL_DEBUG_INFO=ON.
option(ORVEX_FULL_DEBUG_INFO "Full debug information instead of line tables only" OFF)
if(NOT ORVEX_FULL_DEBUG_INFO)
    get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
    foreach(language IN LISTS languages)
        foreach(config DEBUG RELWITHDEBINFO)
            string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${language}_FLAGS_${config}
                                 "${CMAKE_${language}_FLAGS_${config}}")
        endforeach()
    endforeach()
endif()

# Some behaviour relies on IEEE infinities: never let anyone add fast-math.
add_compile_options(-fno-fast-math)

if(ORVEX_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    # The sanitized programs are not position-independent: the suite starts them hundreds of
    # times, and relocating the game's 400,000 addresses took a seventh of a short run's
    # processor time. Shared and module libraries, and the code of targets that ask for
    # position-independent code (POSITION_INDEPENDENT_CODE), stay so.
    set(notPic "$<NOT:$<BOOL:$<TARGET_PROPERTY:POSITION_INDEPENDENT_CODE>>>")
    set(type "$<TARGET_PROPERTY:TYPE>")
    add_compile_options(
        "$<$<AND:${notPic},$<IN_LIST:${type},EXECUTABLE;STATIC_LIBRARY;OBJECT_LIBRARY>>:-fno-pie>")
    add_link_options("$<$<STREQUAL:${type},EXECUTABLE>:-no-pie>")
endif()

# The threads of the client services are checked under ThreadSanitizer, which cannot be combined
# with AddressSanitizer.
if(ORVEX_TSAN)
    if(ORVEX_SANITIZE)
        message(FATAL_ERROR "ORVEX_TSAN and ORVEX_SANITIZE exclude each other")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# The fuzz targets need clang, and the libraries they call instrumented for coverage. They are
# optimised unless a build type says otherwise: unoptimised, an input costs several times more.
if(ORVEX_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "ORVEX_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++")
    endif()
    if(NOT CMAKE_BUILD_TYPE)
        set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "The fuzz targets' build type" FORCE)
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# Gives a target an include root of its own in the build tree, holding only its folder (a link
# to the source folder) or, with HEADERS, only those headers of it. Whoever includes through the
# target reaches "folder/Name.h" and nothing beside it, so a library that includes a folder it
# does not link fails to build instead of holding by convention.
#   orvex_include_root(target PUBLIC|PRIVATE|INTERFACE folder [HEADERS name...])
function(orvex_include_root target scope folder)
    cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    if(ARG_HEADERS)
        file(MAKE_DIRECTORY ${root}/${folder})
        foreach(header IN LISTS ARG_HEADERS)
            file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder}/${header} ${root}/${folder}/${header}
                 SYMBOLIC)
        endforeach()
    else()
        cmake_path(GET folder PARENT_PATH parent)
        file(MAKE_DIRECTORY ${root}/${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} ${root})
endfunction()

# Adds a static library for one source folder:
#   orvex_library(name SOURCES ... [FOLDER folder [HEADERS ...]] [DEPENDS ...] [PRIVATE ...])
# Its users see its folder (by default the one named like the library; HEADERS as in
# orvex_include_root) and the libraries named by DEPENDS, those its public headers use. PRIVATE
# names what only its sources use: the platform's own libraries above all.
function(orvex_library name)
    cmake_parse_arguments(ARG "" "FOLDER" "SOURCES;HEADERS;DEPENDS;PRIVATE" ${ARGN})
    if(NOT ARG_FOLDER)
        set(ARG_FOLDER ${name})
    endif()
    add_library(${name} STATIC ${ARG_SOURCES})
    orvex_include_root(${name} PUBLIC ${ARG_FOLDER} HEADERS ${ARG_HEADERS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE})
endfunction()
