# mv_add_layer(NAME <folder>
#              [CORE_SOURCES <files...>]   [CORE_LIBS <libs...>]   [CORE_PRIVATE_LIBS <libs...>]
#              [WINDOW_SOURCES <files...>] [WINDOW_LIBS <libs...>] [WINDOW_PRIVATE_LIBS <libs...>]
#              [RESOURCES <qrc files...>])
#
# The libraries of one source folder. With both kinds of sources the folder makes
# mv_<folder>_core (logic that returns results, Qt Core only) and mv_<folder> (the windows
# above it, linking the core); with only one kind it makes mv_<folder> alone. Both reach
# headers as "<folder>/..." (core ones as "<folder>/core/...") through src/ on the include
# path. Each kind shares one precompiled header of the Qt headers it uses, built once by
# a library of its own (see mv_use_qt_pch).
function(mv_add_layer)
  cmake_parse_arguments(PARSE_ARGV 0 arg ""  "NAME"
    "CORE_SOURCES;CORE_LIBS;CORE_PRIVATE_LIBS;WINDOW_SOURCES;WINDOW_LIBS;WINDOW_PRIVATE_LIBS;RESOURCES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "mv_add_layer(${arg_NAME}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  set(window_libs ${arg_WINDOW_LIBS})
  if(arg_CORE_SOURCES)
    if(arg_WINDOW_SOURCES)
      set(core mv_${arg_NAME}_core)
      list(PREPEND window_libs ${core})
    else()
      set(core mv_${arg_NAME})
    endif()
    _mv_layer_library(${core} core "${arg_CORE_SOURCES}" "${arg_CORE_LIBS}" "${arg_CORE_PRIVATE_LIBS}" "")
  endif()
  if(arg_WINDOW_SOURCES)
    _mv_layer_library(mv_${arg_NAME} window "${arg_WINDOW_SOURCES}" "${window_libs}" "${arg_WINDOW_PRIVATE_LIBS}"
                      "${arg_RESOURCES}")
  endif()
endfunction()

function(_mv_layer_library target kind sources libs private_libs resources)
  add_library(${target} STATIC ${sources} ${resources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${libs} PRIVATE ${private_libs})
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
  # moc and rcc only where there is something for them: scanning costs a step per library.
  set(has_meta OFF)
  foreach(file ${sources})
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE path)
    set(meta)
    if(EXISTS ${path})
      file(STRINGS ${path} meta REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
    endif()
    if(meta)
      set(has_meta ON)
      break()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC ${has_meta} AUTOUIC OFF)
  if(NOT resources)
    set_target_properties(${target} PROPERTIES AUTORCC OFF)
  endif()
  mv_use_qt_pch(${target} ${kind})
endfunction()

# mv_use_qt_pch(<target> core|window|test): the target compiles against the shared
# precompiled Qt headers of its kind. Each kind's header is built once, by a library of
# its own (mv_pch_<kind>) that links only the Qt modules of that kind: GCC uses a
# precompiled header only where the Qt module macros it was made with are defined the
# same way, so a library linking more modules may reuse it, one linking fewer may not.
set(MV_PCH_core <QtCore/QtGlobal> <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant>
    <QtCore/QList> <QtCore/QHash> <QtCore/QMap> <QtCore/QDate> <QtCore/QDateTime> <QtCore/QFile>
    <QtCore/QFileInfo> <QtCore/QDir> <QtCore/QRegularExpression>
    <cstdint> <functional> <memory> <optional> <vector> <algorithm>)
set(MV_PCH_window ${MV_PCH_core} <QtGui/QColor> <QtGui/QFont> <QtGui/QPainter> <QtWidgets/QWidget>
    <QtWidgets/QDialog> <QtWidgets/QLabel> <QtWidgets/QLineEdit> <QtWidgets/QPushButton> <QtWidgets/QComboBox>
    <QtWidgets/QCheckBox> <QtWidgets/QBoxLayout> <QtWidgets/QGridLayout> <QtWidgets/QTableView>
    <QtWidgets/QHeaderView> <QtWidgets/QTabWidget> <QtWidgets/QApplication>)
set(MV_PCH_test ${MV_PCH_window} <QtTest/QTest> <QtTest/QSignalSpy> <QtCore/QTemporaryDir>)
# Tests are compiled for a quick build rather than for speed: what they run is mostly the
# libraries, which keep the build type's flags. A precompiled header is used only by objects
# made with the same optimisation, so the test kind's header gets these options too.
set(MV_PCH_OPTIONS_test "$<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-O1;-g1>")
set(MV_PCH_LIBS_core Qt6::Core)
set(MV_PCH_LIBS_window Qt6::Core Qt6::Gui Qt6::Widgets)
set(MV_PCH_LIBS_test Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Test)

function(mv_use_qt_pch target kind)
  set(owner mv_pch_${kind})
  if(NOT TARGET ${owner})
    # Made where first used: the test kind's Qt macros name the tests' folders.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${owner}.cpp)
    file(CONFIGURE OUTPUT ${stub} CONTENT "// The precompiled Qt headers of the ${kind} libraries.\n")
    add_library(${owner} STATIC ${stub})
    target_link_libraries(${owner} PUBLIC ${MV_PCH_LIBS_${kind}})
    set_target_properties(${owner} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_precompile_headers(${owner} PRIVATE ${MV_PCH_${kind}})
    target_compile_options(${owner} PRIVATE ${MV_PCH_OPTIONS_${kind}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
  target_compile_options(${target} PRIVATE ${MV_PCH_OPTIONS_${kind}})
endfunction()
