# Makes the Debian package into a folder of its own and checks its fields and
# contents: it depends on the Qt platform plugins as well as on the libraries
# its binaries link, so that installing it without recommended packages still
# gives a program that can open a window; its maintainer is no local address;
# and it holds the manual pages, licence, changelog and file types.
#   cmake -DBUILD=dir -DCPACK=cpack -DDPKG_DEB=dpkg-deb -DOUT=dir -P check_package.cmake
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${CPACK}" -G DEB -B "${OUT}" --config "${BUILD}/CPackConfig.cmake"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed (${rc}):\n${out}")
endif()
file(GLOB debs "${OUT}/*.deb")
list(LENGTH debs n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "cpack made ${n} packages in ${OUT}, expected one")
endif()

execute_process(COMMAND "${DPKG_DEB}" --field ${debs} Depends Maintainer
                OUTPUT_VARIABLE fields COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "Depends: ([^\n]*)" depends "${fields}")
set(depends "${CMAKE_MATCH_1}")
foreach(package IN ITEMS qt6-qpa-plugins libqt6gui6 libqt6widgets6 libqt6serialport6 libqt6network6)
  if(NOT depends MATCHES "(^|, )${package}( |,|$)")
    message(FATAL_ERROR "the package does not depend on ${package}: Depends: ${depends}")
  endif()
endforeach()
if(fields MATCHES "Maintainer: [^\n]*@localhost")
  message(FATAL_ERROR "the maintainer is a local address:\n${fields}")
endif()

execute_process(COMMAND "${DPKG_DEB}" --contents ${debs} OUTPUT_VARIABLE contents
                COMMAND_ERROR_IS_FATAL ANY)
foreach(path IN ITEMS usr/share/man/man1/studiocam.1.gz usr/share/man/man1/camsim.1.gz
                      usr/share/doc/studiocam/copyright usr/share/doc/studiocam/changelog.gz
                      usr/share/mime/packages/studiocam.xml)
  if(NOT contents MATCHES " \\./${path}\n")
    message(FATAL_ERROR "the package does not hold /${path}")
  endif()
endforeach()
file(REMOVE_RECURSE "${OUT}")
