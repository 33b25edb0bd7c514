# The balance run: BATTLES quick matches played by the bot in one process, and then the first two
# of them again in a run of their own. The long run prints a line per battle and its summary; the
# short run's battles are the long run's first two, line for line (a battle does not depend on
# those played before it in the process).
execute_process(COMMAND "${QUORVEL}" --headless --simulate ${BATTLES} --mode quick --player bot --seed 1
                        --battle-timeout 400
                OUTPUT_VARIABLE long ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the balance run failed (${rc}):\n${long}\n${err}")
endif()
string(REGEX MATCH "balance quick ${BATTLES} battles: wins [0-9]+ \\([0-9.]+ %\\), mean duration [0-9.]+ s, mean performance [0-9.]+ hash [0-9a-f]+"
       summary "${long}")
if(summary STREQUAL "")
  message(FATAL_ERROR "no summary of ${BATTLES} battles:\n${long}")
endif()
string(REGEX MATCHALL "balance battle [0-9]+ seed [0-9]+ Arena_0[1-4]: battle QUICK_MATCH (WIN|LOSE|DRAW) [^\n]*" lines "${long}")
list(LENGTH lines count)
if(NOT count EQUAL BATTLES)
  message(FATAL_ERROR "${count} battle lines for ${BATTLES} battles:\n${long}")
endif()
execute_process(COMMAND "${QUORVEL}" --headless --simulate 2 --mode quick --player bot --seed 1 --battle-timeout 400
                OUTPUT_VARIABLE short ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the short balance run failed (${rc}):\n${short}\n${err}")
endif()
string(REGEX MATCHALL "balance battle [0-9]+ seed [0-9]+ Arena_0[1-4]: battle QUICK_MATCH (WIN|LOSE|DRAW) [^\n]*" first "${short}")
list(SUBLIST lines 0 2 expected)
if(NOT first STREQUAL expected)
  message(FATAL_ERROR "the first two battles differ on their own:\n${first}\n${expected}")
endif()
message(STATUS "${summary}")
