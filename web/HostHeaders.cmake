# HostHeaders.cmake: Debian's header-only libraries (and fmt, used header-only) for the browser
# build. Only their own folders are put on the include path, never the whole system include
# directory, whose C library headers are not the WebAssembly ones.
set(TINTORIX_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${TINTORIX_HOST_INCLUDE})
foreach(dir nlohmann fmt spdlog CLI stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/deps.sh")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${TINTORIX_HOST_INCLUDE}/${dir} SYMBOLIC)
endforeach()
add_library(tintorix_host_headers INTERFACE)
target_include_directories(tintorix_host_headers SYSTEM INTERFACE ${TINTORIX_HOST_INCLUDE})
target_compile_definitions(tintorix_host_headers INTERFACE FMT_HEADER_ONLY)
# Emscripten 3.1.6's libc++ has coroutines only under <experimental/coroutine>.
target_include_directories(tintorix_host_headers SYSTEM INTERFACE ${CMAKE_SOURCE_DIR}/web/compat)
