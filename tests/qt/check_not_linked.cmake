# A file that must not load a library, directly or through another: run with -DFILE=... -DLIBRARY=<part of its
# name> -DWHY=<what it would cost>.
#  - the kelvarin program and Qt: a command from the command line would pay tens of milliseconds and 15 MiB
#    for it; Qt belongs to the desktop module alone;
#  - the desktop module and QtNetwork (with its Kerberos, proxy and compression libraries): the tray would
#    carry them all its life for a search it runs seldom; finding TVs is kelvarin-find.so, loaded on the first
#    search.
execute_process(COMMAND ldd ${FILE} OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd failed on ${FILE}")
endif()
if(libraries MATCHES "${LIBRARY}")
  message(FATAL_ERROR "${FILE} links ${LIBRARY} (${WHY}):\n${libraries}")
endif()
