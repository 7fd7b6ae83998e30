# Run after each page is linked (cmake -DPAGE_DIR=... -P this file).
# Emscripten's file packager gives the page's package of files
# (tallowmere.data, which holds the title card) a random identity, which a
# browser would only use to cache the package. It is replaced by one made from
# the package's own bytes, so that the same commit gives the same page, byte
# for byte, and a new card still gives a new identity.
file(SHA256 "${PAGE_DIR}/tallowmere.data" packageHash)
string(UUID packageIdentity NAMESPACE 6ba7b811-9dad-11d1-80b4-00c04fd430c8
       NAME "tallowmere.data ${packageHash}" TYPE SHA1)
file(READ "${PAGE_DIR}/tallowmere.js" loader)
string(REGEX REPLACE "\"package_uuid\":\"[0-9a-fA-F-]+\"" "\"package_uuid\":\"${packageIdentity}\""
       settled "${loader}")
if(NOT settled STREQUAL loader)
  file(WRITE "${PAGE_DIR}/tallowmere.js" "${settled}")
endif()
