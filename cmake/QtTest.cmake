# How a test of real Qt widgets joins the build: one executable, run on the offscreen platform.
#
#   vantrell_qt_test(NAME app_test
#                    [SOURCES app_test.cpp ...]     default: NAME.cpp
#                    LIBS vantrell_app ...          Qt6::Test and vantrell_test_support always
#                    [DEFINITIONS KEY="value" ...]  compile definitions
#                    [INCLUDES dir ...]             include directories
#                    [DEPENDS target ...]           built before the test (programs it starts)
#                    [ENVIRONMENT TZ=UTC ...]       more of the test's environment
#                    [TIMEOUT seconds]              default 120
#                    [HELP]                         the help file beside the executable
#                    [GTEST]                        a GoogleTest program: each case a test
#                    [NO_TEST])                     only the executable; the caller adds tests
#
#   vantrell_offscreen_tests(test ... [ENVIRONMENT ...] [TIMEOUT seconds])
#     gives tests added by hand (another command line, a scale factor) the same environment.

function(vantrell_offscreen_tests)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "TIMEOUT" "ENVIRONMENT")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(env QT_QPA_PLATFORM=offscreen ${ARG_ENVIRONMENT})
  set_tests_properties(${ARG_UNPARSED_ARGUMENTS} PROPERTIES ENVIRONMENT "${env}"
    TIMEOUT ${ARG_TIMEOUT})
endfunction()

function(vantrell_qt_test)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "HELP;GTEST;NO_TEST" "NAME;TIMEOUT"
    "SOURCES;LIBS;DEFINITIONS;INCLUDES;DEPENDS;ENVIRONMENT")
  if(NOT ARG_NAME)
    message(FATAL_ERROR "vantrell_qt_test: NAME is missing")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vantrell_qt_test(${ARG_NAME}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_SOURCES)
    set(ARG_SOURCES ${ARG_NAME}.cpp)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} vantrell_test_support Qt6::Test)
  if(ARG_DEFINITIONS)
    target_compile_definitions(${ARG_NAME} PRIVATE ${ARG_DEFINITIONS})
  endif()
  if(ARG_INCLUDES)
    target_include_directories(${ARG_NAME} PRIVATE ${ARG_INCLUDES})
  endif()
  if(ARG_DEPENDS)
    add_dependencies(${ARG_NAME} ${ARG_DEPENDS})
  endif()
  if(ARG_HELP)
    vantrell_copy_help(${ARG_NAME})
  endif()
  if(ARG_NO_TEST)
    return()
  endif()
  if(ARG_GTEST)
    # The discovered tests' properties pass through a generated script: a list's separators
    # must be escaped to arrive whole.
    set(env QT_QPA_PLATFORM=offscreen ${ARG_ENVIRONMENT})
    string(REPLACE ";" "\\;" env "${env}")
    gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${env}"
      TIMEOUT ${ARG_TIMEOUT})
  else()
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    vantrell_offscreen_tests(${ARG_NAME} ENVIRONMENT ${ARG_ENVIRONMENT} TIMEOUT ${ARG_TIMEOUT})
  endif()
endfunction()
