# Every option a program's --help prints is described in its manual page.
#   cmake -DPROGRAM=exe -DNAME=studiocam -DPAGE=page.1 -DSOURCE=page.1.in -P check_manpage.cmake
execute_process(COMMAND "${PROGRAM}" --help RESULT_VARIABLE rc OUTPUT_VARIABLE help ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME} --help failed (${rc}): ${err}")
endif()
# Long options wherever the text names them, short ones where a line of the
# option list starts with them ("  -h, --help").
string(REGEX MATCHALL "--[A-Za-z][A-Za-z0-9-]*" options "${help}")
string(REGEX MATCHALL "\n[ \t]+-[A-Za-z][ ,]" shorts "${help}")
foreach(short IN LISTS shorts)
  string(REGEX MATCH "-[A-Za-z]" short "${short}")
  list(APPEND options "${short}")
endforeach()
list(REMOVE_DUPLICATES options)
if(NOT options)
  message(FATAL_ERROR "${NAME} --help lists no option:\n${help}")
endif()

# The page as roff writes a minus: \-.
file(READ "${PAGE}" page)
string(REPLACE "\\-" "-" page "${page}")
set(missing "")
foreach(option IN LISTS options)
  string(REGEX MATCH "(^|[^A-Za-z0-9-])${option}([^A-Za-z0-9-]|$)" found "${page}")
  if(NOT found)
    list(APPEND missing "${option}")
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " missing)
  message(FATAL_ERROR "${NAME} --help prints ${missing}, which its manual page does not describe: "
                      "add it to ${SOURCE}")
endif()
