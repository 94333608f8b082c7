# What `cmake --install` puts into a prefix, in three components:
#   MediaControl  the module and the platform library it needs, the module's
#                 headers (include/mediacontrol) and, on Linux, the platform's
#                 (include/mcplatform), the CMake package and the pkg-config
#                 files;
#   Simulator     the simulated vendor libraries, their headers
#                 (include/mcsimulator) and an example device file (without it the host supplies the
#                 vendor's own libraries, which the module is linked against);
#   DotNet        the managed assembly and its dllmap (when mcs built it).
# Hosts include the module's headers as <mediacontrol/...> with the prefix's
# include/ on the include path.
include(CMakePackageConfigHelpers)

set(MEDIACONTROL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/MediaControl)
set(MEDIACONTROL_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/mediacontrol)

install(TARGETS MediaControl mediacontrol_platform
        EXPORT MediaControlTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT MediaControl
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT MediaControl
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT MediaControl)

# The module's own headers, under include/mediacontrol: hosts write
# #include <mediacontrol/...> with the prefix's include/ on their path. They
# include nothing of the platform. scripts/install-check compiles each of
# them from the prefix alone.
install(FILES ${PROJECT_SOURCE_DIR}/include/mediacontrol/mediacontrol.h
              ${PROJECT_SOURCE_DIR}/include/mediacontrol/mediacontrol_player.h
              ${PROJECT_SOURCE_DIR}/include/mediacontrol/tarvel_media_player.h
        DESTINATION ${MEDIACONTROL_INCLUDE_DIR} COMPONENT MediaControl)
# On Linux the platform library is the hosts' Win32 as well: a host that makes
# its own windows (the player's parent) includes its umbrella header from a
# root of its own, include/mcplatform ("platform/win32/win32.h"), as a Windows
# host includes <windows.h>. On Windows hosts have the real Win32.
if(NOT WIN32)
  set(MEDIACONTROL_PLATFORM_HEADERS
      platform/seam_guard.h
      platform/ansi_text.h
      platform/scope_exit.h
      platform/secret_memory.h
      platform/unique_any.h
      platform/win32/win32.h
      platform/win32/codepage.h
      platform/win32/drive.h
      platform/win32/error.h
      platform/win32/file.h
      platform/win32/gdi.h
      platform/win32/memory.h
      platform/win32/message.h
      platform/win32/thread.h
      platform/win32/types.h
      platform/win32/window.h)
  foreach(header IN LISTS MEDIACONTROL_PLATFORM_HEADERS)
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${PROJECT_SOURCE_DIR}/src/${header}
            DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mcplatform/${folder} COMPONENT MediaControl)
  endforeach()
endif()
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
foreach(pc mediacontrol mcplatform)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/package/${pc}.pc.in
                 ${PROJECT_BINARY_DIR}/package/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/package/${pc}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT MediaControl)
endforeach()

# Windows without the static runtime: the toolchain's runtime DLLs ship
# beside the modules (cmake/MingwRuntime.cmake).
if(MEDIACONTROL_MINGW_RUNTIME_DLLS)
  install(FILES ${MEDIACONTROL_MINGW_RUNTIME_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT MediaControl)
endif()

# The simulated vendor libraries, unversioned as the vendor's are.
install(TARGETS vidrexsdk vidrexevt
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Simulator
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Simulator
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Simulator)
# Their headers are the vendor's interface and the simulator's values, apart
# from the module's: include/mcsimulator (with the platform's root beside it).
set(MEDIACONTROL_SIMULATOR_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/mcsimulator)
install(FILES ${PROJECT_SOURCE_DIR}/openvideo/vidrexsdk/vidrexsdk.h
        DESTINATION ${MEDIACONTROL_SIMULATOR_INCLUDE_DIR}/vidrexsdk COMPONENT Simulator)
install(FILES ${PROJECT_SOURCE_DIR}/sim/vidrexevt/vidrexevt.h
        DESTINATION ${MEDIACONTROL_SIMULATOR_INCLUDE_DIR}/vidrexevt COMPONENT Simulator)
install(FILES ${PROJECT_SOURCE_DIR}/src/sdk/alarm_rcv.h ${PROJECT_SOURCE_DIR}/src/sdk/export.h
        DESTINATION ${MEDIACONTROL_SIMULATOR_INCLUDE_DIR}/sdk COMPONENT Simulator)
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
