# Run by cpack before it builds the Debian package: the package's Depends are the shared libraries
# of the programs and plug-ins it installs (QZD_PACKAGED_BINARIES), as dpkg-shlibdeps names them.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(QZD_SHLIBDEPS dpkg-shlibdeps)
if(NOT QZD_SHLIBDEPS)
  message(FATAL_ERROR "dpkg-shlibdeps (package dpkg-dev) is needed to make the Debian package")
endif()
# dpkg-shlibdeps reads debian/control of its working folder; an empty one will do.
set(work "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/shlibdeps")
file(MAKE_DIRECTORY "${work}/debian")
file(WRITE "${work}/debian/control" "")
set(args "")
foreach(bin IN LISTS QZD_PACKAGED_BINARIES)
  list(APPEND args "-e${bin}")
endforeach()
execute_process(COMMAND "${QZD_SHLIBDEPS}" -O ${args}
                WORKING_DIRECTORY "${work}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "shlibs:Depends=([^\n]*)")
  message(FATAL_ERROR "dpkg-shlibdeps failed: ${err}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
