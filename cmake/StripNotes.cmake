# Run by CPack on its staging folder, after it has stripped the programs and
# before it makes the package: also drops the compiler's .comment section,
# as Debian's own packaging tools do.
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/*")
foreach(program IN LISTS programs)
  execute_process(
    COMMAND "${CPACK_GLIMBO_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
