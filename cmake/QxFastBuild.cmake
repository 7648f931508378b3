# Build time. Each target's sources are compiled in batches of about eight (unity builds), and the
# standard, Qt and GoogleTest headers are precompiled once per kind of target and shared by every
# target of that kind. -DQX_UNITY_BUILD=OFF -DQX_PCH=OFF compile every file on its own, which
# shows a file that does not include what it uses.
option(QX_UNITY_BUILD "Compile each target's sources in batches (unity builds)" ON)
# A compiler cache (ccache as the launcher) cannot cache a compile that uses a precompiled header
# unless told to, and a cache hit is quicker still: with a launcher they are off by default.
set(qx_pch_default ON)
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(qx_pch_default OFF)
endif()
option(QX_PCH "Precompile the standard, Qt and GoogleTest headers" ${qx_pch_default})
# 0 puts all of a target's sources in one batch: a quick way to see every name two files share.
set(QX_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")
if(QX_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QX_UNITY_BATCH_SIZE})
  # A batch includes the sources as if they were headers, and GCC then flags every test fixture
  # in an anonymous namespace; the warning keeps its meaning in the build without batches.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

set(QX_PCH_STD <algorithm> <array> <cmath> <cstdint> <cstring> <filesystem> <fstream> <functional>
    <limits> <map> <memory> <optional> <span> <sstream> <stdexcept> <string> <string_view> <utility>
    <vector>)
set(QX_PCH_QT <QAction> <QApplication> <QComboBox> <QDialog> <QDir> <QFile> <QFileDialog>
    <QGridLayout> <QHBoxLayout> <QLabel> <QLineEdit> <QListWidget> <QMainWindow> <QMdiArea>
    <QMdiSubWindow> <QMenu> <QMessageBox> <QPlainTextEdit> <QPointer> <QPushButton> <QSettings>
    <QString> <QTabWidget> <QTextBrowser> <QTimer> <QTreeWidget> <QUrl> <QVBoxLayout> <QWidget>)
set(QX_PCH_GTEST <gmock/gmock.h> <gtest/gtest.h>)

# qx_precompile(<target> <kind>), kind one of plain, qt, test, qttest: the first target of a kind
# makes the precompiled header, the later ones reuse it (their compile flags agree with its).
function(qx_precompile target kind)
  if(NOT QX_PCH)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY QX_PCH_OWNER_${kind})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
    return()
  endif()
  set(headers ${QX_PCH_STD})
  if(kind MATCHES "qt")
    list(APPEND headers ${QX_PCH_QT})
  endif()
  if(kind MATCHES "test")
    list(APPEND headers ${QX_PCH_GTEST})
  endif()
  if(kind MATCHES "^qttest")
    list(APPEND headers <QTest>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
  set_property(GLOBAL PROPERTY QX_PCH_OWNER_${kind} ${target})
endfunction()
