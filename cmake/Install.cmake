# What `cmake --install` puts into a prefix, in three components:
#   MediaControl  the module and the platform library it needs, the public
#                 headers (include/mediacontrol), the CMake package and the
#                 pkg-config file;
#   Simulator     the simulated vendor libraries, their headers and an
#                 example device file (without it the host supplies the
#                 vendor's own libraries, which the module is linked against);
#   DotNet        the managed assembly and its dllmap (when mcs built it).
# Hosts include the headers as the system does, with include/mediacontrol on
# the include path: "player/tarvel_media_player.h", "api/mediacontrol.h".
include(CMakePackageConfigHelpers)

set(MEDIACONTROL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/MediaControl)
set(MEDIACONTROL_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/mediacontrol)

install(TARGETS MediaControl mediacontrol_platform
        EXPORT MediaControlTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT MediaControl
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT MediaControl
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT MediaControl)

# The public headers: the C faces, the C++ control and every header it
# includes (the platform's three umbrellas and what they pull in).
# scripts/install-check compiles each of them from the prefix alone.
install(FILES ${PROJECT_SOURCE_DIR}/include/mediacontrol/mediacontrol.h
              ${PROJECT_SOURCE_DIR}/include/mediacontrol/mediacontrol_player.h
        DESTINATION ${MEDIACONTROL_INCLUDE_DIR} COMPONENT MediaControl)
set(MEDIACONTROL_PUBLIC_HEADERS
    player/tarvel_media_player.h
    player/host_text.h
    player/public_api.h
    playback/host_callbacks.h
    platform/seam_guard.h
    platform/ansi_text.h
    platform/unique_any.h
    platform/win32/win32.h
    platform/win32/codepage.h
    platform/win32/error.h
    platform/win32/file.h
    platform/win32/gdi.h
    platform/win32/types.h
    platform/win32/window.h
    platform/afx/afx.h
    platform/afx/exception.h
    platform/afx/file.h
    platform/afx/module_state.h
    platform/afx/string.h
    platform/afx/time.h
    platform/wpf/wpf.h
    platform/wpf/delegate.h
    platform/wpf/entry_slots.h
    platform/wpf/exceptions.h
    platform/wpf/handle_ref.h
    platform/wpf/hwnd_host.h
    platform/wpf/marshal.h
    platform/scheduler/scheduler.h
    platform/scheduler/timer.h)
foreach(header IN LISTS MEDIACONTROL_PUBLIC_HEADERS)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/src/${header}
          DESTINATION ${MEDIACONTROL_INCLUDE_DIR}/${folder} COMPONENT MediaControl)
endforeach()
if(WIN32)
  # The module's exports by name, for hosts that make their own import
  # library (another toolchain's).
  install(FILES ${PROJECT_SOURCE_DIR}/src/MediaControl.def
          DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT MediaControl)
endif()

install(EXPORT MediaControlTargets NAMESPACE MediaControl::
        DESTINATION ${MEDIACONTROL_CMAKE_DIR} COMPONENT MediaControl)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/package/MediaControlConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/package/MediaControlConfig.cmake
                              INSTALL_DESTINATION ${MEDIACONTROL_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/MediaControlConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/MediaControlConfig.cmake
              ${PROJECT_BINARY_DIR}/package/MediaControlConfigVersion.cmake
        DESTINATION ${MEDIACONTROL_CMAKE_DIR} COMPONENT MediaControl)
# The .pc file finds the prefix from its own place, so the prefix may move.
set(MEDIACONTROL_PC_PREFIX "\${pcfiledir}")
string(REPLACE "/" ";" libdir_parts "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
foreach(part IN LISTS libdir_parts)
  string(APPEND MEDIACONTROL_PC_PREFIX "/..")
endforeach()
set(MEDIACONTROL_PC_DL "")
foreach(library IN LISTS CMAKE_DL_LIBS)
  string(APPEND MEDIACONTROL_PC_DL " -l${library}")
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/package/mediacontrol.pc.in
               ${PROJECT_BINARY_DIR}/package/mediacontrol.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/mediacontrol.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT MediaControl)

# Windows without the static runtime: the modules share the toolchain's
# runtime DLLs, which then ship beside them.
if(WIN32 AND NOT MEDIACONTROL_WINDOWS_STATIC_RUNTIME)
  foreach(dll libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      message(FATAL_ERROR "the toolchain's ${dll} is not found (${CMAKE_CXX_COMPILER})")
    endif()
    install(FILES ${path} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT MediaControl)
  endforeach()
endif()

# The simulated vendor libraries, unversioned as the vendor's are.
install(TARGETS vidrexsdk vidrexevt
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Simulator
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Simulator
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Simulator)
install(FILES ${PROJECT_SOURCE_DIR}/openvideo/vidrexsdk/vidrexsdk.h
        DESTINATION ${MEDIACONTROL_INCLUDE_DIR}/vidrexsdk COMPONENT Simulator)
install(FILES ${PROJECT_SOURCE_DIR}/sim/vidrexevt/vidrexevt.h
        DESTINATION ${MEDIACONTROL_INCLUDE_DIR}/vidrexevt COMPONENT Simulator)
install(FILES ${PROJECT_SOURCE_DIR}/src/sdk/alarm_rcv.h ${PROJECT_SOURCE_DIR}/src/sdk/export.h
        DESTINATION ${MEDIACONTROL_INCLUDE_DIR}/sdk COMPONENT Simulator)
install(FILES ${PROJECT_SOURCE_DIR}/openvideo/vidrexsdk/README.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mediacontrol/simulator RENAME vidrexsdk.md
        COMPONENT Simulator)
install(FILES ${PROJECT_SOURCE_DIR}/sim/vidrexevt/README.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mediacontrol/simulator RENAME vidrexevt.md
        COMPONENT Simulator)
install(FILES ${PROJECT_SOURCE_DIR}/openvideo/vidrexsdk/devices.example.json
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mediacontrol/simulator COMPONENT Simulator)

# The managed assembly beside the module, where its dllmap's
# "libMediaControl.so" is found, with its documentation file.
if(TARGET tarvel_media_control_assembly)
  get_target_property(assembly tarvel_media_control_assembly ASSEMBLY_FILE)
  get_target_property(assembly_doc tarvel_media_control_assembly ASSEMBLY_DOC_FILE)
  install(FILES ${assembly} ${assembly}.config ${assembly_doc}
          DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT DotNet)
endif()
