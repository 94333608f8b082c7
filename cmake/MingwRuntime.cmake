# Windows without the static runtime: the modules share the toolchain's C++
# runtime DLLs (a CException* thrown in a host callback must reach the
# module's guard), so they go wherever the modules go: into the build tree's
# bin/, so that a host run from the build folder loads, and beside them when
# installed (cmake/Install.cmake).
set(MEDIACONTROL_MINGW_RUNTIME_DLLS "")
if(WIN32 AND NOT MEDIACONTROL_WINDOWS_STATIC_RUNTIME)
  foreach(dll libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      message(FATAL_ERROR "the toolchain's ${dll} is not found (${CMAKE_CXX_COMPILER})")
    endif()
    list(APPEND MEDIACONTROL_MINGW_RUNTIME_DLLS ${path})
  endforeach()
  file(COPY ${MEDIACONTROL_MINGW_RUNTIME_DLLS} DESTINATION ${PROJECT_BINARY_DIR}/bin)
endif()
