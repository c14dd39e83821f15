# Finds the two X libraries the desktop's keys use (platform/os): X11::X11 and X11::Xi, with the
# variables CMake's own module sets for them. That module also works out, with six test
# programs, what a static libX11 would need beside it; they took a quarter of each configure,
# and the system's libraries are shared ones that name what they need themselves.
find_path(X11_INCLUDE_DIR X11/Xlib.h)
find_library(X11_X11_LIB X11)
find_path(X11_Xi_INCLUDE_PATH X11/extensions/XInput2.h)
find_library(X11_Xi_LIB Xi)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(X11
    REQUIRED_VARS X11_X11_LIB X11_INCLUDE_DIR X11_Xi_LIB X11_Xi_INCLUDE_PATH)

if(X11_FOUND AND NOT TARGET X11::X11)
    add_library(X11::X11 UNKNOWN IMPORTED)
    set_target_properties(X11::X11 PROPERTIES IMPORTED_LOCATION "${X11_X11_LIB}"
                          INTERFACE_INCLUDE_DIRECTORIES "${X11_INCLUDE_DIR}")
    add_library(X11::Xi UNKNOWN IMPORTED)
    set_target_properties(X11::Xi PROPERTIES IMPORTED_LOCATION "${X11_Xi_LIB}"
                          INTERFACE_INCLUDE_DIRECTORIES "${X11_Xi_INCLUDE_PATH}"
                          INTERFACE_LINK_LIBRARIES X11::X11)
endif()
