# Fails when a catalogue has unfinished or untranslated entries.
#   cmake -DLRELEASE=<lrelease> -DCATALOGUES=<a.ts;b.ts> -DSTAMP=<file> -P CheckCatalogues.cmake
foreach(catalogue ${CATALOGUES})
  execute_process(COMMAND ${LRELEASE} "${catalogue}" -qm /dev/null
                  OUTPUT_VARIABLE report ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "lrelease failed on ${catalogue}: ${errors}")
  endif()
  if(report MATCHES "([1-9][0-9]*) unfinished" OR report MATCHES "Ignored ([1-9][0-9]*) untranslated")
    message(FATAL_ERROR "${catalogue} is incomplete:\n${report}")
  endif()
endforeach()
file(WRITE "${STAMP}" "complete\n")
