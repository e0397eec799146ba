# CMake generated Testfile for 
# Source directory: /work/main/tests
# Build directory: /work/main/build-tsan/tests
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/main/build-tsan/tests/app_tests[1]_include.cmake")
include("/work/main/build-tsan/tests/link_tests[1]_include.cmake")
include("/work/main/build-tsan/tests/tray_tests[1]_include.cmake")
include("/work/main/build-tsan/tests/commands_tests[1]_include.cmake")
include("/work/main/build-tsan/tests/e2e_console_tests[1]_include.cmake")
subdirs("support")
