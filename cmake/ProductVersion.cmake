# The product's version as every program shows it, from project(VERSION), and the platform name,
# in one generated header: torve/ProductVersion.h of the target torve_product_version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/ProductVersion.h.in
               ${CMAKE_BINARY_DIR}/generated/torve/ProductVersion.h @ONLY)
add_library(torve_product_version INTERFACE)
target_include_directories(torve_product_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
