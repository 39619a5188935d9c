# Shared compile settings and the one-library-per-folder rule.

function(dorvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # GCC 12 reports false -Wrestrict overlaps inside std::string at -O2/-O3 (GCC bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(DORVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# dorvane_add_library(<folder> [QT] [LINK <targets>...])
# Builds dorvane_<folder> from every .cpp/.h in the folder. QT turns on moc/uic/rcc.
function(dorvane_add_library folder)
  cmake_parse_arguments(ARG "QT" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  set(target dorvane_${folder})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_LINK})
  if(ARG_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
    # Eight files compile as one unit: the Qt headers, most of each file's
    # time, are then read once per unit. So names local to a file must be
    # unique within the library, and its plain C++ files see Qt's keywords
    # ("slots", "signals", "emit") as macros.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  dorvane_warnings(${target})
endfunction()

# dorvane_add_test(<folder> [QT|QT_CORE] [LINK <targets>...])
# One GoogleTest executable per folder under tests/. Plain tests get gtest_main;
# QT tests get tests/QtTestMain.cpp, which creates the QApplication offscreen;
# QT_CORE tests get tests/QtCoreTestMain.cpp (an event loop, no widgets).
function(dorvane_add_test folder)
  cmake_parse_arguments(ARG "QT;QT_CORE" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  set(target test_${folder})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock)
  if(ARG_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests/QtTestMain.cpp")
    target_link_libraries(${target} PRIVATE Qt6::Test Qt6::Widgets)
  elseif(ARG_QT_CORE)
    target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests/QtCoreTestMain.cpp")
    target_link_libraries(${target} PRIVATE Qt6::Core)
  else()
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${target} PRIVATE
    DORVANE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    DORVANE_TESTS_DIR="${PROJECT_SOURCE_DIR}/tests")
  # Test code itself needs no heavy optimisation (the libraries under test keep
  # theirs); -O1 roughly halves the time spent compiling the tests.
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-O1>)
  # The files of a test folder compile as one unit: the Qt, GoogleTest and
  # standard headers they share are then read once, not once per file, which
  # was well over half of the time spent on the tests. So helpers and fixtures
  # in a file's anonymous namespace need names unique within their folder.
  # -Wsubobject-linkage takes an included file for a header; here the included
  # files are the folder's own sources.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  dorvane_warnings(${target})
  gtest_discover_tests(${target}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
