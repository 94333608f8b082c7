# Media the open video library's tests play, made by the ffmpeg program from
# its lavfi sources into the build folder: once, as a build step (so the
# Windows build has them too, made on this side), and again only when this
# recipe changes.
#
#   mediacontrol_test_media(<target>) makes them before <target> builds and
#   gives it MC_TEST_MEDIA_DIR, the folder they are in, and
#   MC_TEST_RECORDINGS, the folder of the recordings folders.
find_program(MC_FFMPEG ffmpeg REQUIRED)

set(MC_TEST_MEDIA_DIR ${PROJECT_BINARY_DIR}/test-media)
# name | the ffmpeg program's inputs and output options. A second of tone is
# long enough to find its frequency and level after the output's start-up;
# the clips a channel plays as a live stream loop, so a few seconds do.
set(MC_TEST_MEDIA
    "tone_aac_1000hz.mka|-f lavfi -i sine=frequency=1000:sample_rate=48000:duration=1 -c:a aac -b:a 96k"
    "tone_mulaw_600hz.mka|-f lavfi -i sine=frequency=600:sample_rate=8000:duration=1 -c:a pcm_mulaw"
    "tone_alaw_800hz.mka|-f lavfi -i sine=frequency=800:sample_rate=8000:duration=1 -c:a pcm_alaw"
    # A codec the library does not play.
    "tone_mp2_700hz.mka|-f lavfi -i sine=frequency=700:sample_rate=48000:duration=1 -c:a mp2"
    "clip_h264_aac_1000hz.mkv|-f lavfi -i testsrc2=size=320x180:rate=25 -f lavfi -i sine=frequency=1000:sample_rate=48000 -t 3 -c:v libx264 -preset ultrafast -g 25 -pix_fmt yuv420p -c:a aac -b:a 64k"
    "clip_h264_silent.mkv|-f lavfi -i testsrc2=size=320x180:rate=25 -t 2 -c:v libx264 -preset ultrafast -g 25 -pix_fmt yuv420p"
    # What the camera of the Windows tests serves: four solid quadrants (red,
    # green, blue, white), which survive compression to be checked pixel by
    # pixel, and a tone. Long enough to outlast a test (the camera serves
    # each client the file from its start).
    "camera_quadrants_aac_1000hz.mkv|-f lavfi -i color=c=red:s=320x180:r=25,drawbox=x=160:y=0:w=160:h=90:color=lime:t=fill,drawbox=x=0:y=90:w=160:h=90:color=blue:t=fill,drawbox=x=160:y=90:w=160:h=90:color=white:t=fill -f lavfi -i sine=frequency=1000:sample_rate=48000 -t 30 -c:v libx264 -preset ultrafast -tune zerolatency -g 25 -pix_fmt yuv420p -c:a aac -b:a 64k")

set(MC_TEST_MEDIA_FILES "")
foreach(entry IN LISTS MC_TEST_MEDIA)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 arguments)
  separate_arguments(arguments UNIX_COMMAND "${arguments}")
  add_custom_command(
    OUTPUT ${MC_TEST_MEDIA_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MC_TEST_MEDIA_DIR}
    COMMAND ${MC_FFMPEG} -nostdin -y -loglevel error ${arguments} ${MC_TEST_MEDIA_DIR}/${name}
    DEPENDS ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Making test media ${name}"
    VERBATIM)
  list(APPEND MC_TEST_MEDIA_FILES ${MC_TEST_MEDIA_DIR}/${name})
endforeach()
# Recorded segments of a recorder's folders (media/make-recordings says
# which), made by the ffmpeg program's segment muxer, with ffmpeg's own
# decode of each as the reference.
set(MC_TEST_RECORDINGS_STAMP ${MC_TEST_MEDIA_DIR}/recordings/.complete)
add_custom_command(
  OUTPUT ${MC_TEST_RECORDINGS_STAMP}
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/media/make-recordings ${MC_TEST_MEDIA_DIR}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/media/make-recordings
  COMMENT "Making recorded segments for the tests"
  VERBATIM)
list(APPEND MC_TEST_MEDIA_FILES ${MC_TEST_RECORDINGS_STAMP})
add_custom_target(mediacontrol_test_media DEPENDS ${MC_TEST_MEDIA_FILES})

function(mediacontrol_test_media target)
  add_dependencies(${target} mediacontrol_test_media)
  set(folder ${MC_TEST_MEDIA_DIR})
  if(WIN32)
    # Wine's drive Z: is the Linux root.
    set(folder "Z:${folder}")
  endif()
  target_compile_definitions(${target} PRIVATE MC_TEST_MEDIA_DIR="${folder}"
                                               MC_TEST_RECORDINGS="${folder}/recordings")
endfunction()
