# libxlsxwriter for the page's second WebAssembly module: the very version
# the desktop program links (Debian's libxlsxwriter-dev), built with
# emscripten from Debian's own source, and zlib for it from Debian's source
# too (emscripten's zlib port downloads from elsewhere). Both archives are
# fetched at configure time by scripts/debian-source, once, into the build
# folder, and each is held to its SHA-256 before it is unpacked.
# Defines the target xlsxwriter, as the desktop's imported one is named.
#
# As Debian builds it (debian/rules), save its choices that have no meaning
# here: its own minizip (Debian links the system's), its own MD5 (Debian's
# OpenSSL's), and no DTOA library either way, so numbers are written with
# the C library's %.16G in both programs alike.
enable_language(C)

set(debian_sources ${CMAKE_BINARY_DIR}/debian-sources)
set(debian_packages
  "libxlsxwriter=1.1.4-2|libxlsxwriter_1.1.4.orig.tar.gz|b379eb35fdd9c653ebe72485b9c992f612c7ea66f732784457997d6e782f619b|libxlsxwriter-RELEASE_1.1.4"
  "zlib=1:1.2.13.dfsg-1|zlib_1.2.13.dfsg.orig.tar.bz2|71feb7947e3c00ef125f83b79a4e529bde31171e5babe48b391f06758d1ab0a1|zlib-1.2.13.dfsg")
set(wanted)
foreach(entry IN LISTS debian_packages)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 package)
  list(GET entry 1 archive)
  if(NOT EXISTS ${debian_sources}/${archive})
    list(APPEND wanted ${package})
  endif()
endforeach()
if(wanted)
  message(STATUS "Fetching Debian's source of ${wanted}")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/debian-source ${debian_sources} ${wanted}
                  RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0)
    message(FATAL_ERROR "Debian's source of ${wanted} could not be fetched (scripts/debian-source)")
  endif()
endif()
foreach(entry IN LISTS debian_packages)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 1 archive)
  list(GET entry 2 pinned)
  list(GET entry 3 top)
  file(SHA256 ${debian_sources}/${archive} hash)
  if(NOT hash STREQUAL pinned)
    message(FATAL_ERROR "${archive}: SHA-256 ${hash}, not the pinned ${pinned}")
  endif()
  if(NOT EXISTS ${debian_sources}/${top})
    file(ARCHIVE_EXTRACT INPUT ${debian_sources}/${archive} DESTINATION ${debian_sources})
  endif()
endforeach()

set(zlib_dir ${debian_sources}/zlib-1.2.13.dfsg)
set(xlsxwriter_dir ${debian_sources}/libxlsxwriter-RELEASE_1.1.4)
# What deflate needs, no more.
add_library(debian_zlib STATIC EXCLUDE_FROM_ALL
  ${zlib_dir}/adler32.c ${zlib_dir}/crc32.c ${zlib_dir}/deflate.c ${zlib_dir}/trees.c ${zlib_dir}/zutil.c)
target_include_directories(debian_zlib PUBLIC ${zlib_dir})
file(GLOB xlsxwriter_sources ${xlsxwriter_dir}/src/*.c)
add_library(xlsxwriter STATIC EXCLUDE_FROM_ALL ${xlsxwriter_sources}
  ${xlsxwriter_dir}/third_party/minizip/ioapi.c ${xlsxwriter_dir}/third_party/minizip/zip.c
  ${xlsxwriter_dir}/third_party/tmpfileplus/tmpfileplus.c ${xlsxwriter_dir}/third_party/md5/md5.c)
target_include_directories(xlsxwriter PUBLIC ${xlsxwriter_dir}/include)
# Its build's own definitions; the C library here has no separate 64-bit file calls.
target_compile_definitions(xlsxwriter PRIVATE NOCRYPT NOUNCRYPT IOAPI_NO_64)
target_link_libraries(xlsxwriter PUBLIC debian_zlib)
# Their code, not ours: our warnings are not theirs to meet.
foreach(library debian_zlib xlsxwriter)
  target_compile_options(${library} PRIVATE -w)
endforeach()
