include(${CMAKE_CURRENT_LIST_DIR}/header_only.cmake)
header_only_package(fmt::fmt fmt DEFINITIONS FMT_HEADER_ONLY)
