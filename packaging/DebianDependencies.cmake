# Read by cpack before it makes each package (CPACK_PROJECT_CONFIG_FILE). A Debian package is made
# only with its Depends line, which dpkg-shlibdeps makes from the system libraries the programs are
# linked with: without it the package would install on a machine that lacks them. cpack leaves
# the line out, without failing, when it finds no dpkg-shlibdeps that may be run: one that cannot
# be run (a file without the permission to execute) stops the packaging here as a missing one does.
if(CPACK_GENERATOR STREQUAL "DEB")
  cmake_policy(PUSH)
  # A file found must be one that may be run, as in cpack's own search.
  cmake_policy(SET CMP0109 NEW)
  find_program(TORVE_DPKG_SHLIBDEPS dpkg-shlibdeps NO_CACHE)
  cmake_policy(POP)
  set(TORVE_DPKG_SHLIBDEPS_RUNS FALSE)
  if(TORVE_DPKG_SHLIBDEPS)
    execute_process(COMMAND ${TORVE_DPKG_SHLIBDEPS} --version RESULT_VARIABLE result
                    OUTPUT_QUIET ERROR_QUIET)
    if(result EQUAL 0)
      set(TORVE_DPKG_SHLIBDEPS_RUNS TRUE)
    endif()
  endif()
  if(NOT TORVE_DPKG_SHLIBDEPS_RUNS)
    message(FATAL_ERROR
            "dpkg-shlibdeps is not installed or cannot be run (Debian package dpkg-dev; "
            "scripts/setup installs it): without it the package's Depends line cannot be made, "
            "so no package is made")
  endif()
endif()
