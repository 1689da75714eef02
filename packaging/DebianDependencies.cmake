# Read by cpack before it makes each package (CPACK_PROJECT_CONFIG_FILE). A Debian package is made
# only with its Depends line, which dpkg-shlibdeps makes from the system libraries the programs are
# linked with: without it the package would install on a machine that lacks them.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(TORVE_DPKG_SHLIBDEPS dpkg-shlibdeps NO_CACHE)
  if(NOT TORVE_DPKG_SHLIBDEPS)
    message(FATAL_ERROR
            "dpkg-shlibdeps is not installed (Debian package dpkg-dev; scripts/setup installs it): "
            "without it the package's Depends line cannot be made, so no package is made")
  endif()
endif()
