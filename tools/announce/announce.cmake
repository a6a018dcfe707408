# Writes the next-stop announcements of the bus lines into the data folder:
# for each Stop of data/Maps/*/lines/*.xml that names an announcement, the
# line's chime (made by the asset generator beside it) followed by "Next
# stop: <name>" spoken by espeak-ng, joined by sox. Without either tool the
# chime alone stands for every stop, so the build works without them.
#
#   cmake -DSOURCE=<repository data/> -DDATA=<build data/> [-DESPEAK=<espeak-ng>] [-DSOX=<sox>]
#         -DWORK=<scratch folder> -P announce.cmake

file(GLOB lines "${SOURCE}/Maps/*/lines/*.xml")
file(MAKE_DIRECTORY "${WORK}")
set(speak FALSE)
if(ESPEAK AND SOX)
  set(speak TRUE)
endif()
set(made 0)
foreach(line ${lines})
  file(READ "${line}" text)
  get_filename_component(folder "${line}" DIRECTORY)
  file(RELATIVE_PATH relative "${SOURCE}" "${folder}")
  string(REGEX MATCHALL "<Stop [^>]*>" stops "${text}")
  foreach(stop ${stops})
    if(NOT stop MATCHES "announcement=\"([^\"]+)\"")
      continue()
    endif()
    set(sound "${CMAKE_MATCH_1}")
    # Only plain names inside the line's folder: the program refuses the
    # rest anyway.
    if(sound MATCHES "\\.\\.|^/|\\\\")
      continue()
    endif()
    if(NOT stop MATCHES "name=\"([^\"]+)\"")
      continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    set(target "${DATA}/${relative}/${sound}")
    get_filename_component(target_folder "${target}" DIRECTORY)
    set(chime "${target_folder}/chime.wav")
    if(NOT EXISTS "${chime}")
      message(WARNING "announcements: no chime at ${chime}; ${sound} is not made")
      continue()
    endif()
    set(done FALSE)
    if(speak)
      execute_process(COMMAND "${ESPEAK}" -v en-gb -s 145 -w "${WORK}/speech.wav" "Next stop: ${name}."
                      RESULT_VARIABLE spoken OUTPUT_QUIET ERROR_QUIET)
      if(spoken EQUAL 0)
        execute_process(COMMAND "${SOX}" "${WORK}/speech.wav" -r 44100 -c 1 -b 16 "${WORK}/speech44.wav"
                        RESULT_VARIABLE converted OUTPUT_QUIET ERROR_QUIET)
        if(converted EQUAL 0)
          execute_process(COMMAND "${SOX}" "${chime}" "${WORK}/speech44.wav" "${target}"
                          RESULT_VARIABLE joined OUTPUT_QUIET ERROR_QUIET)
          if(joined EQUAL 0)
            set(done TRUE)
          endif()
        endif()
      endif()
    endif()
    if(NOT done)
      file(COPY_FILE "${chime}" "${target}")
    endif()
    math(EXPR made "${made} + 1")
  endforeach()
endforeach()
if(speak)
  message(STATUS "announcements: ${made} made with espeak-ng")
else()
  message(STATUS "announcements: ${made} made as the chime alone (espeak-ng or sox not found)")
endif()
