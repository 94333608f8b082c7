# CPack: on Linux one Debian package per install component
# (cpack -G DEB: mediacontrol, mediacontrol-simulator, mediacontrol-dotnet);
# on Windows one ZIP of every component (cpack -G ZIP: the DLLs, the import
# libraries, the .def, the headers and the package files).
set(CPACK_PACKAGE_NAME mediacontrol)
set(CPACK_PACKAGE_VENDOR "MediaControl developers")
set(CPACK_PACKAGE_CONTACT "MediaControl developers <mediacontrol@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Video player control, clip export and alarm forwarding for video-management hosts")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_COMPONENTS_ALL MediaControl Simulator)
if(TARGET tarvel_media_control_assembly)
  list(APPEND CPACK_COMPONENTS_ALL DotNet)
endif()

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
  # One archive holding every component.
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
  set(CPACK_DEBIAN_MEDIACONTROL_PACKAGE_NAME mediacontrol)
  set(CPACK_DEBIAN_SIMULATOR_PACKAGE_NAME mediacontrol-simulator)
  set(CPACK_DEBIAN_DOTNET_PACKAGE_NAME mediacontrol-dotnet)
  set(CPACK_DEBIAN_MEDIACONTROL_PACKAGE_DEPENDS "libc6, libstdc++6")
  # The simulated video library draws and writes with FFmpeg and plays sound
  # with SDL2: depend on the packages that hold the libraries it was linked
  # against.
  set(simulator_depends "")
  find_program(MEDIACONTROL_DPKG_QUERY dpkg-query)
  if(MEDIACONTROL_DPKG_QUERY)
    get_target_property(ffmpeg_libraries PkgConfig::FFMPEG INTERFACE_LINK_LIBRARIES)
    get_target_property(sdl_libraries PkgConfig::SDL2 INTERFACE_LINK_LIBRARIES)
    foreach(library IN LISTS ffmpeg_libraries sdl_libraries)
      file(REAL_PATH ${library} resolved)
      execute_process(COMMAND ${MEDIACONTROL_DPKG_QUERY} -S ${resolved}
                      OUTPUT_VARIABLE owner ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
      string(REGEX MATCH "^[^:]+" owner "${owner}")
      if(owner)
        list(APPEND simulator_depends ${owner})
      endif()
    endforeach()
  endif()
  list(REMOVE_DUPLICATES simulator_depends)
  list(JOIN simulator_depends ", " CPACK_DEBIAN_SIMULATOR_PACKAGE_DEPENDS)
  set(CPACK_DEBIAN_DOTNET_PACKAGE_DEPENDS "mono-runtime")
  # The summary line is CPACK_PACKAGE_DESCRIPTION_SUMMARY; these are the bodies.
  set(CPACK_DEBIAN_MEDIACONTROL_DESCRIPTION
      "The module libMediaControl.so, the platform library it needs, the public headers, the CMake package (find_package(MediaControl)) and the pkg-config file (mediacontrol). The module needs the vendor's video and alarm libraries: the host supplies them, or installs mediacontrol-simulator.")
  set(CPACK_DEBIAN_SIMULATOR_DESCRIPTION
      "The simulated video and alarm libraries (libvidrexsdk.so, libvidrexevt.so), their headers and an example device file.")
  set(CPACK_DEBIAN_DOTNET_DESCRIPTION
      "The managed assembly TarvelMediaControl.dll and its dllmap, beside the module.")
endif()

include(CPackComponent)
cpack_add_component(MediaControl DISPLAY_NAME "MediaControl"
                    DESCRIPTION "The module, the platform library it needs, the public headers, the CMake package and the pkg-config file")
cpack_add_component(Simulator DISPLAY_NAME "Simulated vendor libraries"
                    DESCRIPTION "The simulated video and alarm libraries, their headers and an example device file"
                    DEPENDS MediaControl)
cpack_add_component(DotNet DISPLAY_NAME ".NET assembly"
                    DESCRIPTION "The managed assembly TarvelMediaControl.dll and its dllmap"
                    DEPENDS MediaControl)
include(CPack)
