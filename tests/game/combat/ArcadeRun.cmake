# An arcade run from a fresh data folder, twice with one seed: the terms are accepted, the idle
# player (whose guns still aim and fire on their own) wins the easy first stage, walks the supply
# point, and loses a later stage; the run comes home to the lobby. Both runs print the same result
# line and hash; the records afterwards hold the arcade position and the best run of the won stage.
foreach(run 1 2)
  set(dir "${WORK_DIR}/run${run}")
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  execute_process(COMMAND "${QUORVEL}" --headless --seed 5 --data-dir "${dir}/data" --script "${SCRIPT}"
                          --mode arcade --player idle --hud-policy supply=buy --battle-timeout 240
                          --report "${dir}/report.json"
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${run} failed (${rc}):\n${out}\n${err}")
  endif()
  string(REGEX MATCH "battle ARCADE LOSE place [0-9]+ kills [0-9]+ duration [0-9.]+ s reward \\[[^]\n]*\\] hash [0-9a-f]+" line${run} "${out}")
  if(line${run} STREQUAL "")
    message(FATAL_ERROR "run ${run} printed no arcade result line:\n${out}\n${err}")
  endif()
  if(NOT out MATCHES "headless run of scene 'Lobby'")
    message(FATAL_ERROR "run ${run} did not come home to the lobby:\n${out}")
  endif()
  if(NOT err MATCHES "on to the supply point")
    message(FATAL_ERROR "run ${run}: no stage was won before the loss:\n${out}\n${err}")
  endif()
  file(READ "${dir}/report.json" report)
  string(JSON stage GET "${report}" Records ArcadeProgressSaveKey CombatIndex)
  string(JSON keys GET "${report}" RecordKeys)
  if(NOT keys MATCHES "\"ArcadeBest\"")
    message(FATAL_ERROR "run ${run}: a won stage wrote no best run: ${keys}")
  endif()
endforeach()
if(NOT line1 STREQUAL line2)
  message(FATAL_ERROR "the runs differ:\n${line1}\n${line2}")
endif()
message(STATUS "${line1}")
