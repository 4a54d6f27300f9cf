# Makes the Debian package from the build tree with CPack, as scripts/package
# does, and checks it: nothing but the programs under usr/bin, the
# dependencies that dpkg-shlibdeps found in what the programs link beside
# the run-time ones named by hand, the changelog's latest entry for this
# version, and no error from lintian. The scratch folder is removed
# afterwards, whatever the outcome.
# cmake -DCPACK=<cpack> -DBUILD_DIR=<build tree> -DSCRATCH=<scratch folder> -DVERSION=<version>
#       -DCHANGELOG=<changelog> -P DebianPackage.cmake
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND "${CPACK}" -G DEB -B "${SCRATCH}" WORKING_DIRECTORY "${BUILD_DIR}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB deb "${SCRATCH}/quillmere_*.deb")
if(NOT result EQUAL 0 OR NOT deb)
  file(REMOVE_RECURSE "${SCRATCH}")
  message(FATAL_ERROR "cpack made no package: ${output}")
endif()
set(faults "")

execute_process(COMMAND dpkg-deb -c "${deb}" OUTPUT_VARIABLE contents)
string(REGEX MATCHALL "\\./usr/bin/[^\n]+" programs "${contents}")
if(NOT programs STREQUAL "./usr/bin/lumivar;./usr/bin/rastello")
  list(APPEND faults "usr/bin holds ${programs}")
endif()

execute_process(COMMAND dpkg-deb -f "${deb}" Depends OUTPUT_VARIABLE depends)
foreach(package libqt6widgets6 libqt6gui6 libc6 qt6-qpa-plugins fonts-wine)
  if(NOT depends MATCHES "(^|, )${package}( |,|\n|$)")
    list(APPEND faults "Depends lacks ${package}: ${depends}")
  endif()
endforeach()

execute_process(COMMAND dpkg-parsechangelog -l "${CHANGELOG}" -S Version OUTPUT_VARIABLE logged
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT logged STREQUAL VERSION)
  list(APPEND faults "${CHANGELOG} has no entry for version ${VERSION} (its latest is ${logged})")
endif()

# This tree is built without Debian's hardening flags, and only their stack
# protector makes Softedge call into libc; scripts/package builds with them.
execute_process(COMMAND lintian --fail-on error --suppress-tags library-not-linked-against-libc "${deb}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  list(APPEND faults "lintian: ${output}")
endif()

file(REMOVE_RECURSE "${SCRATCH}")
if(faults)
  list(JOIN faults "\n" report)
  message(FATAL_ERROR "${report}")
endif()
