# glimbo-cli's stream mode writes its states a block of 16384 at a time; a
# run of more than one block ends with exit status 0, nothing on stderr, and
# exactly four bytes a state on stdout. When the block was on the stack, a
# build whose stack was smaller than it overwrote the data beyond it and
# crashed at exit (or wrote the wrong bytes).
cmake_minimum_required(VERSION 3.25)
set(work ${CMAKE_CURRENT_BINARY_DIR}/stream_past_one_block)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
set(count 20000)
execute_process(COMMAND ${RUN} stream --multiplier -0.6820219277200675600 --seed 0.32422007 --count ${count}
                WORKING_DIRECTORY ${work} RESULT_VARIABLE status OUTPUT_FILE ${work}/states.bin
                ERROR_VARIABLE err)
file(SIZE ${work}/states.bin size)
math(EXPR expected "${count} * 4")
if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR NOT size EQUAL expected)
  message(FATAL_ERROR "stream --count ${count}: exit status ${status}, ${size} bytes (not ${expected}), "
                      "stderr '${err}'")
endif()
