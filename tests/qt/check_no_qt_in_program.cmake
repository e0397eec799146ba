# The kelvarin program itself must not load Qt: a command from the command line would pay for it
# (tens of milliseconds, 15 MiB). Qt belongs to the desktop module alone. Run with -DPROGRAM=...
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd failed on ${PROGRAM}")
endif()
if(libraries MATCHES "libQt6")
  message(FATAL_ERROR "kelvarin links Qt:\n${libraries}")
endif()
