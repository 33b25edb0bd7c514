# Runs the CombatLab scene twice with one seed, the hero played by the player bot: both runs must
# succeed, print the same summary, end with a death and a disable, show shots fired and a mine
# laid, move the hero, and log no error.
foreach(run 1 2)
  execute_process(COMMAND "${QUORVEL}" --headless --scene CombatLab --bot --seed 1 --seconds 60 --data-dir "${DATA_DIR}"
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${run} failed (${rc}):\n${out}\n${err}")
  endif()
  if(err MATCHES "\\[(error|ERROR)\\]")
    message(FATAL_ERROR "run ${run} logged an error:\n${err}")
  endif()
  string(REGEX MATCH "CombatLab summary[^\n]*" summary${run} "${out}")
  if(summary${run} STREQUAL "")
    message(FATAL_ERROR "run ${run} printed no summary:\n${out}")
  endif()
endforeach()
if(NOT summary1 STREQUAL summary2)
  message(FATAL_ERROR "the runs differ:\n${summary1}\n${summary2}")
endif()
if(NOT summary1 MATCHES " died at " OR NOT summary1 MATCHES " disabled;")
  message(FATAL_ERROR "nobody died and was disabled:\n${summary1}")
endif()
# The bot lays its mines where an enemy may or may not walk: a mine laid is enough, one set off
# is counted when it happens.
if(NOT (summary1 MATCHES "mines set off [1-9]" OR summary1 MATCHES "Hero:DROP_MINE") OR NOT summary1 MATCHES "shots [1-9]")
  message(FATAL_ERROR "no shot or no mine laid:\n${summary1}")
endif()
# The hero is played by the player bot: it must have left its starting place.
if(summary1 MATCHES "Hero [0-9]+/[0-9]+ HP at \\(-6\\.000, -2\\.000\\)")
  message(FATAL_ERROR "the player bot never moved the hero:\n${summary1}")
endif()
message(STATUS "${summary1}")
