# What Debian asks of every package beside the program: the copyright file, the changelog and the manual
# page, the last two compressed as dh_compress does it (gzip -9n: no name, no time stamp).
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/kelvarin)
set(gzipped)
foreach(source changelog kelvarin.1)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/${source})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${copy}
    COMMAND gzip -9nf ${copy}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source}
    VERBATIM)
  list(APPEND gzipped ${copy}.gz)
endforeach()
add_custom_target(kelvarin_debian_files ALL DEPENDS ${gzipped})
install(FILES copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kelvarin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
