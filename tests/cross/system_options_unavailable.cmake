# Each option that needs the system, on a command line that is otherwise
# right: one in REFUSED gives one line on stderr naming the option, nothing
# on stdout, exit status 2, and writes no file; --slurm, where it is not
# refused, starts sbatch (a stand-in on the PATH here, which fails) and says
# so when there is none.
cmake_minimum_required(VERSION 3.25)
set(work ${CMAKE_CURRENT_BINARY_DIR}/system_options_unavailable)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/bin)
file(WRITE ${work}/grid.txt "4345\t0.2323\n")
file(WRITE ${work}/bin/sbatch "#!/bin/sh\ntouch \"$0.ran\"\nexit 3\n")
file(CHMOD ${work}/bin/sbatch PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{PATH} "${work}/bin:$ENV{PATH}")
set(case_slurm sweep --grid grid.txt --table table.tsv --slurm)
set(case_picture scatter --points 10 --picture cloud.png)
set(case_fit_picture histogram --points 10 --fit-picture fit.png)
foreach(name slurm picture fit_picture)
  string(REPLACE "_" "-" flag "--${name}")
  execute_process(COMMAND ${RUN} ${case_${name}} WORKING_DIRECTORY ${work}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(name IN_LIST REFUSED)
    string(REGEX MATCHALL "\n" newlines "${err}")
    list(LENGTH newlines lines)
    if(NOT status EQUAL 2 OR NOT out STREQUAL "" OR NOT lines EQUAL 1
       OR NOT err MATCHES "^glimbo-cli: ${flag} is not available in ")
      message(FATAL_ERROR "${flag}: exit status ${status}, stdout '${out}', stderr '${err}'")
    endif()
  elseif(err MATCHES "is not available" OR NOT EXISTS ${work}/bin/sbatch.ran)
    message(FATAL_ERROR "${flag} did not start sbatch: exit status ${status}, stderr '${err}'")
  endif()
endforeach()
if(NOT slurm IN_LIST REFUSED)
  # No sbatch on the PATH at all: the program's own message, not the exit
  # status of a child that could not run it (an emulator's spawn does not
  # report a failed exec). The emulator itself is named in full.
  list(POP_FRONT RUN first)
  find_program(first_file "${first}" REQUIRED)
  set(ENV{PATH} "${work}/no-slurm")
  execute_process(COMMAND ${first_file} ${RUN} ${case_slurm} WORKING_DIRECTORY ${work}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 1 OR NOT out STREQUAL ""
     OR NOT err STREQUAL "glimbo-cli: cannot run sbatch: No such file or directory (--slurm needs Slurm's sbatch on the PATH)\n")
    message(FATAL_ERROR "--slurm without sbatch: exit status ${status}, stdout '${out}', stderr '${err}'")
  endif()
endif()
# A failed submission leaves no parts folder either.
file(GLOB written ${work}/table.tsv ${work}/table.tsv.parts ${work}/cloud.png ${work}/fit.png)
if(written)
  message(FATAL_ERROR "written although refused: ${written}")
endif()
