# The arena's results do not depend on how many threads share the games:
# the same run with one and with three threads prints the same lines. Every
# kind of policy plays, those that draw at random included.
# Run as: cmake -DARENA=<tavrin-arena> -P arena_jobs.cmake
foreach(jobs 1 3)
  execute_process(COMMAND ${ARENA} --games 12 --seed 7 --jobs ${jobs} hard easy normal-v1 hard-v1
                  OUTPUT_VARIABLE four_${jobs} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "tavrin-arena --jobs ${jobs} failed: ${status}")
  endif()
  execute_process(COMMAND ${ARENA} --games 200 --seed 7 --jobs ${jobs} normal random greedy
                  OUTPUT_VARIABLE three_${jobs} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "tavrin-arena --jobs ${jobs} failed: ${status}")
  endif()
endforeach()
if(NOT four_1 STREQUAL four_3 OR NOT three_1 STREQUAL three_3)
  message(FATAL_ERROR "results differ with the number of threads:\n${four_1}${three_1}---\n${four_3}${three_3}")
endif()
if(NOT four_1 MATCHES "P1 hard wins" OR NOT three_1 MATCHES "P3 greedy wins")
  message(FATAL_ERROR "unexpected output:\n${four_1}${three_1}")
endif()
