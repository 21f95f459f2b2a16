# The highlight.js build that the syntax highlighter evaluates, installed from npm by
# scripts/setup at the version pinned in third_party/highlightjs, goes into the core's resource
# bundle as highlight.min.js.
set(CORVANE_HLJS_SCRIPT
  ${PROJECT_SOURCE_DIR}/third_party/highlightjs/node_modules/@highlightjs/cdn-assets/highlight.min.js)
if(NOT EXISTS ${CORVANE_HLJS_SCRIPT})
  message(FATAL_ERROR "The highlight.js script is missing at ${CORVANE_HLJS_SCRIPT}: run scripts/setup")
endif()

# The bundle is laid out afresh from its list of files, so the script joins that list.
set_property(TARGET CorvaneCoreBundle APPEND PROPERTY CORVANE_BUNDLE_FILES ${CORVANE_HLJS_SCRIPT})
