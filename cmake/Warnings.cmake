# Warnings every target of the project builds with. CI's builds also make
# them errors (the presets set MEDIACONTROL_WARNINGS_AS_ERRORS); a user's
# build with another compiler keeps them warnings.
option(MEDIACONTROL_WARNINGS_AS_ERRORS "Treat the project's compiler warnings as errors" OFF)

function(mediacontrol_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wcast-align
                                           -Wnull-dereference -Wformat=2)
  # C sources (hosts written in C) share the rest; these are C++'s alone.
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual>)
  if(MEDIACONTROL_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
