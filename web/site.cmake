# Build steps of the page, run with cmake -P:
#   MODE=guide   IN = the guide's text file, FRAME = an HTML document with a
#                <header class="guide-heading"> and a <pre class="guide">,
#                OUT = that document with the text, escaped, in place of what
#                they held: the text's first lines, those indented (the title,
#                centred with spaces for 80 columns), a paragraph each in the
#                header, and the rest in the <pre>
#   MODE=worker  IN = the service worker, OUT = it with the build's name and, for
#                each file in FILES (full paths; the site is OUT's folder), its
#                address and SHA-256
cmake_minimum_required(VERSION 3.20)

# In html, what stands between open (the element's start tag) and the first
# close after it replaced by content, as out.
function(fill_element html open close content out)
  string(FIND "${html}" "${open}" start)
  if(start LESS 0)
    message(FATAL_ERROR "site.cmake: no ${open} in ${FRAME}")
  endif()
  string(LENGTH "${open}" length)
  math(EXPR start "${start} + ${length}")
  string(SUBSTRING "${html}" ${start} -1 after)
  string(FIND "${after}" "${close}" end)
  if(end LESS 0)
    message(FATAL_ERROR "site.cmake: no ${close} after ${open} in ${FRAME}")
  endif()
  string(SUBSTRING "${after}" ${end} -1 after)
  string(SUBSTRING "${html}" 0 ${start} before)
  set(${out} "${before}${content}${after}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "guide")
  file(READ "${IN}" text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(heading "")
  if(text MATCHES "^[ \n]")
    string(REGEX MATCH "^(( [^\n]*)?\n)*" heading "${text}")
  endif()
  string(LENGTH "${heading}" length)
  string(SUBSTRING "${text}" ${length} -1 text)
  string(REGEX REPLACE " *\n *" "\n" heading "\n${heading}")
  string(REGEX REPLACE "([^\n]+)" "<p>\\1</p>" heading "${heading}")
  string(REPLACE "\n" "" heading "${heading}")
  file(READ "${FRAME}" frame)
  fill_element("${frame}" "<header class=\"guide-heading\">" "</header>" "${heading}" frame)
  fill_element("${frame}" "<pre class=\"guide\">" "</pre>" "${text}" frame)
  file(WRITE "${OUT}" "${frame}")
elseif(MODE STREQUAL "worker")
  get_filename_component(site "${OUT}" DIRECTORY)
  set(hashes "")
  set(entries "")
  foreach(file IN LISTS FILES)
    file(SHA256 "${file}" hash)
    string(APPEND hashes "${hash}")
    file(RELATIVE_PATH name "${site}" "${file}")
    # The folder's own address is its index.html.
    if(name STREQUAL "index.html")
      string(APPEND entries "\n  [\"./\", \"${hash}\"],")
    endif()
    string(APPEND entries "\n  [\"${name}\", \"${hash}\"],")
  endforeach()
  file(READ "${IN}" worker)
  string(SHA256 build "${worker}${hashes}")
  string(SUBSTRING "${build}" 0 16 build)
  string(REPLACE "@BUILD@" "${build}" worker "${worker}")
  string(REPLACE "@FILES@" "${entries}\n" worker "${worker}")
  file(WRITE "${OUT}" "${worker}")
else()
  message(FATAL_ERROR "site.cmake: unknown MODE '${MODE}'")
endif()
