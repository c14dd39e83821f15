# Lists a test program's tests ahead of ctest: cmake -D INCLUDE=<file> -P ListTests.cmake, with
# the include file that gtest_discover_tests made for ctest. The list it writes beside the
# program is the one ctest then reads without starting the program again, so ./dev lists every
# program at once instead of ctest's one after the other.

# The tests are added by ctest only: here their commands do nothing.
function(add_test)
endfunction()
function(set_tests_properties)
endfunction()
# Google Test's lister runs itself when it is a script's own file; here the include file calls it.
unset(CMAKE_SCRIPT_MODE_FILE)
include("${INCLUDE}")
