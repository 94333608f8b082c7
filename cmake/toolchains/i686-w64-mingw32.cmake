# Cross build for 32-bit Windows with Debian's i686 mingw-w64 toolchain.
#
#   cmake -S . -B build/windows-debug \
#         -DCMAKE_TOOLCHAIN_FILE="$PWD"/cmake/toolchains/i686-w64-mingw32.cmake
#
# Libraries, headers and packages come only from the mingw sysroot and from the
# prefix that scripts/windows-deps fills (build/windows-deps): nothing of the
# Linux host leaks in, neither through find_* nor through pkg-config. Programs
# (code generators, pkg-config itself) still come from the host.
#
# Options (cache variables):
#   MEDIACONTROL_WINDOWS_DEPS            the dependency prefix
#   MEDIACONTROL_WINDOWS_STATIC_RUNTIME  ON (default): libgcc, libstdc++ and
#       winpthread are linked into every module, so no runtime DLL ships
#       beside them. The unwinder is then private to each module: an exception
#       must not leave the module that threw it. OFF: the modules share
#       libgcc_s_dw2-1.dll, libstdc++-6.dll and libwinpthread-1.dll, which
#       the build copies into its bin/ and the install puts beside them, and
#       exceptions may cross module boundaries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(MINGW_TRIPLET i686-w64-mingw32)
set(MINGW_SYSROOT /usr/${MINGW_TRIPLET})

# The -posix variants: std::thread, std::mutex and friends need them.
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)
# The compiler names end in "-posix", so CMake cannot derive the binutils'
# names from them and would fall back to the host's.
set(CMAKE_AR ${MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLET}-ranlib CACHE FILEPATH "")
set(CMAKE_NM ${MINGW_TRIPLET}-nm CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${MINGW_TRIPLET}-objdump CACHE FILEPATH "")
set(CMAKE_OBJCOPY ${MINGW_TRIPLET}-objcopy CACHE FILEPATH "")
set(CMAKE_STRIP ${MINGW_TRIPLET}-strip CACHE FILEPATH "")
set(CMAKE_DLLTOOL ${MINGW_TRIPLET}-dlltool CACHE FILEPATH "")

get_filename_component(_mc_repository "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(MEDIACONTROL_WINDOWS_DEPS "${_mc_repository}/build/windows-deps"
    CACHE PATH "Prefix that scripts/windows-deps builds the Windows dependencies into")
option(MEDIACONTROL_WINDOWS_STATIC_RUNTIME
       "Link libgcc, libstdc++ and winpthread statically into every module" ON)
# try_compile projects read this file again; hand them the choices made above.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES
     MEDIACONTROL_WINDOWS_DEPS MEDIACONTROL_WINDOWS_STATIC_RUNTIME)

set(CMAKE_FIND_ROOT_PATH "${MINGW_SYSROOT}" "${MEDIACONTROL_WINDOWS_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees only the dependency prefix's .pc files. Its libraries are
# static, so their private dependencies (-lbcrypt, ...) belong on the link
# line too. The .pc files hold absolute paths into the prefix: no sysroot.
set(ENV{PKG_CONFIG_LIBDIR}
    "${MEDIACONTROL_WINDOWS_DEPS}/lib/pkgconfig:${MEDIACONTROL_WINDOWS_DEPS}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
unset(ENV{PKG_CONFIG_SYSROOT_DIR})
set(PKG_CONFIG_ARGN --static)

if(MEDIACONTROL_WINDOWS_STATIC_RUNTIME)
  # -static makes the linker take libgcc_eh.a, libstdc++.a and libwinpthread.a
  # in place of their import libraries; the system DLLs' import libraries are
  # static archives already, and the project's own modules are linked by path.
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
  set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
  set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
  set(CMAKE_CROSSCOMPILING_EMULATOR "${_mc_repository}/scripts/wine-run")
else()
  # The runtime DLLs are in the build tree's bin/ (cmake/MingwRuntime.cmake),
  # where every program finds them as a host run from there does.
  set(CMAKE_CROSSCOMPILING_EMULATOR "${_mc_repository}/scripts/wine-run")
endif()
