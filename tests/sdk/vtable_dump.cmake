# The callback tables as clang lays them out for the vendor's compiler
# (i686-pc-windows-msvc) and for mingw (i686-w64-windows-gnu): both must give
# every operation the position the library calls it by. The two interfaces
# are taken from src/sdk/app_listener.h as they stand, with the two integer
# types they use, and compiled with -fdump-vtable-layouts.
#   cmake -DCLANGXX=... -DHEADER=.../app_listener.h -DWORK=<folder> -P vtable_dump.cmake
file(READ ${HEADER} header)
string(FIND "${header}" "class IAppListener {" start)
string(FIND "${header}" "// Slot 0's flags word" end)
if(start EQUAL -1 OR end EQUAL -1)
  message(FATAL_ERROR "cannot find the two interfaces in ${HEADER}")
endif()
math(EXPR length "${end} - ${start}")
string(SUBSTRING "${header}" ${start} ${length} interfaces)
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/vtable_dump.cpp
     "typedef int LONG;\ntypedef unsigned char BYTE;\n${interfaces}\n"
     "struct Both final : IAppListener, IAppCallBack {};\nBoth both;\n")

# The library's positions, written here independently of the declarations.
set(expected_IAppListener
    ScalarDeletingDestructor OnError OnDevStatus OnRecStatus OnRecordStatus OnAlmStatus
    OnPortStatus OnPlayStatus OnOpStatus OnImage OnAudio OnSaveFile OnConvertFile
    OnDetectAlteration OnRecStreamStatus OnMP4DownloadStatus OnFigureAreaID OnAudioDetect)
set(expected_IAppCallBack
    ScalarDeletingDestructor OnAlmStatusCB OnRecCB OnSearchCB OnSearchExCB OnPortStatusCB
    OnOpStatusCB OnPlayStatusCB OnFtpStatusCB)

set(failures "")
foreach(target i686-pc-windows-msvc i686-w64-windows-gnu)
  execute_process(
    COMMAND ${CLANGXX} --target=${target} -std=c++20 -c -o ${WORK}/vtable_dump-${target}.o
            -Xclang -fdump-vtable-layouts ${WORK}/vtable_dump.cpp
    OUTPUT_VARIABLE dump ERROR_VARIABLE dump_errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "clang for ${target} failed:\n${dump_errors}")
  endif()
  string(APPEND dump "\n${dump_errors}\n")
  foreach(interface IAppListener IAppCallBack)
    # "VFTable indices for 'X'" (Microsoft's layout) or "VTable indices for 'X'".
    string(REGEX MATCH "V[F]?Table indices for '${interface}'[^\n]*\n([^\n]+\n)+" section "${dump}")
    if(section STREQUAL "")
      list(APPEND failures "${target}: no table of ${interface} in the dump")
      continue()
    endif()
    set(position 0)
    foreach(operation IN LISTS expected_${interface})
      if(NOT section MATCHES " ${position} \\| [^\n]*::${operation}\\(")
        list(APPEND failures "${target}: ${interface}::${operation} is not at position ${position}")
      endif()
      math(EXPR position "${position} + 1")
    endforeach()
  endforeach()
endforeach()
if(failures)
  string(REPLACE ";" "\n  " listed "${failures}")
  message(FATAL_ERROR "callback tables out of place:\n  ${listed}")
endif()
message(STATUS "both layouts give every callback operation its position")
