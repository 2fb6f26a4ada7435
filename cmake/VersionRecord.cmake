# Every executable carries the program version as an ELF note (section
# ".note.zelmo.version", owner "Zelmo", type 1, four little-endian 16-bit numbers:
# major, minor, release, build). GetFileVersion reads it back from the file.

set(ZELMO_VERSION_SOURCE ${CMAKE_BINARY_DIR}/generated/VersionRecord.cpp)
configure_file(${CMAKE_CURRENT_LIST_DIR}/VersionRecord.cpp.in ${ZELMO_VERSION_SOURCE} @ONLY)

function(zelmo_version_record target)
    target_sources(${target} PRIVATE ${ZELMO_VERSION_SOURCE})
endfunction()
