# Lays out a resource bundle afresh: the content of SOURCE_DIR (when it exists) and the
# EXTRA_FILES (a list) copied into BUNDLE_DIR, so that removed resources do not linger.
file(REMOVE_RECURSE ${BUNDLE_DIR})
file(MAKE_DIRECTORY ${BUNDLE_DIR})
if(IS_DIRECTORY ${SOURCE_DIR})
  file(COPY ${SOURCE_DIR}/ DESTINATION ${BUNDLE_DIR})
endif()
foreach(extra IN LISTS EXTRA_FILES)
  file(COPY ${extra} DESTINATION ${BUNDLE_DIR})
endforeach()
