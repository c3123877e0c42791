# GoogleTest built with the project's own compiler from the source Debian's googletest package ships, for
# builds (such as the Windows cross build) that cannot use the installed native libraries.
set(KVL_GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest source folder")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)

# GoogleTest is not ours to keep free of the project's warnings; the directory's own options come back after.
get_property(kvl_saved_options DIRECTORY PROPERTY COMPILE_OPTIONS)
set_property(DIRECTORY PROPERTY COMPILE_OPTIONS "")
add_subdirectory(${KVL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set_property(DIRECTORY PROPERTY COMPILE_OPTIONS "${kvl_saved_options}")
# It names its targets GTest::gtest and GTest::gtest_main itself, as find_package(GTest) would.

