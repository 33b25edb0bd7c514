# A boss duel from a fresh data folder, twice with one seed: the terms are accepted, the duel is
# set up in a boss arena (its intro camera and skill pad found), played until the player leaves
# through the settings exit, and the run comes home. Both runs print the same result line and hash.
foreach(run 1 2)
  set(dir "${WORK_DIR}/run${run}")
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  execute_process(COMMAND "${QUORVEL}" --headless --seed 7 --data-dir "${dir}/data" --script "${SCRIPT}"
                          --mode boss --player idle --leave-after 6 --battle-timeout 120
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${run} failed (${rc}):\n${out}\n${err}")
  endif()
  string(REGEX MATCH "battle BOSS_DUEL LOSE place 100 kills 0 duration 6\\.[0-9][0-9] s reward \\[[^]\n]*\\] hash [0-9a-f]+" line${run} "${out}")
  if(line${run} STREQUAL "")
    message(FATAL_ERROR "run ${run} printed no boss duel result line:\n${out}\n${err}")
  endif()
  foreach(missing "Unable to find Cinematic Helper" "Unable to find supply skill point trigger!"
                  "The boss fight has no boss" "Unable to load Game Mode")
    if("${out}${err}" MATCHES "${missing}")
      message(FATAL_ERROR "run ${run}: '${missing}' in the log:\n${out}\n${err}")
    endif()
  endforeach()
  if(NOT out MATCHES "headless run of scene 'Lobby'")
    message(FATAL_ERROR "run ${run} did not come home to the lobby:\n${out}")
  endif()
endforeach()
if(NOT line1 STREQUAL line2)
  message(FATAL_ERROR "one seed, two boss duels:\n${line1}\n${line2}")
endif()
