# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix and checks that every file lands
# where the desktop finds it: the program in bin, the desktop entry, the
# metainfo, the icon at each size and in SVG in the hicolor theme, and the
# manual pages in English and in French.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DBINDIR=bin -DDATADIR=share -DMANDIR=share/man
#         -DAPP_ID=... -DICON_SIZES=32,... -P checkinstall.cmake
# Needs rsvg-convert (Debian package librsvg2-bin), the SVG renderer of GTK's
# icon loader, and ImageMagick's compare.
cmake_minimum_required(VERSION 3.25)
foreach(variable BUILD_DIR PREFIX BINDIR DATADIR MANDIR APP_ID ICON_SIZES)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()
string(REPLACE "," ";" ICON_SIZES "${ICON_SIZES}")

file(REMOVE_RECURSE ${PREFIX})
execute_process(
    COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(bin ${PREFIX}/${BINDIR})
set(share ${PREFIX}/${DATADIR})
set(failures "")
function(fail text)
    set(failures "${failures}\n  ${text}" PARENT_SCOPE)
endfunction()

set(program ${bin}/jourmois)
set(desktop ${share}/applications/${APP_ID}.desktop)
set(metainfo ${share}/metainfo/${APP_ID}.metainfo.xml)
set(manuals ${PREFIX}/${MANDIR}/man1/jourmois.1 ${PREFIX}/${MANDIR}/fr/man1/jourmois.1)
foreach(path IN ITEMS ${program} ${desktop} ${metainfo} ${manuals})
    if(NOT EXISTS ${path})
        string(APPEND failures "\n  missing: ${path}")
    endif()
endforeach()
if(EXISTS ${program})
    execute_process(COMMAND test -x ${program} RESULT_VARIABLE notExecutable)
    if(NOT notExecutable EQUAL 0)
        fail("not executable: ${program}")
    endif()
endif()

# The desktop entry starts the installed program and names the installed icon.
if(EXISTS ${desktop})
    file(STRINGS ${desktop} execLine REGEX "^Exec=")
    file(STRINGS ${desktop} iconLine REGEX "^Icon=")
    if(NOT execLine STREQUAL "Exec=jourmois" OR NOT iconLine STREQUAL "Icon=jourmois")
        fail("desktop entry: ${execLine}, ${iconLine}")
    endif()
    # The launcher shows the start until the window maps, and offers no
    # "new window" action.
    file(STRINGS ${desktop} notifyLine REGEX "^StartupNotify=")
    file(STRINGS ${desktop} singleLine REGEX "^SingleMainWindow=")
    if(NOT notifyLine STREQUAL "StartupNotify=true" OR NOT singleLine STREQUAL "SingleMainWindow=true")
        fail("desktop entry: '${notifyLine}', '${singleLine}'")
    endif()
endif()
if(EXISTS ${metainfo})
    file(READ ${metainfo} text)
    string(FIND "${text}" "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>" at)
    if(at EQUAL -1)
        fail("metainfo does not launch ${APP_ID}.desktop")
    endif()
    string(FIND "${text}" "@JOURMOIS_" at)
    if(NOT at EQUAL -1)
        fail("metainfo has an unreplaced build setting")
    endif()
endif()

# Each icon is a PNG of its folder's size: the IHDR chunk holds the width and
# height as big-endian 32-bit numbers at bytes 16..23.
foreach(size IN LISTS ICON_SIZES)
    set(icon ${share}/icons/hicolor/${size}x${size}/apps/jourmois.png)
    if(NOT EXISTS ${icon})
        string(APPEND failures "\n  missing: ${icon}")
        continue()
    endif()
    file(READ ${icon} signature LIMIT 8 HEX)
    file(READ ${icon} header OFFSET 16 LIMIT 8 HEX)
    if(NOT signature STREQUAL "89504e470d0a1a0a")
        fail("not a PNG: ${icon}")
    endif()
    string(SUBSTRING "${header}" 0 8 widthHex)
    string(SUBSTRING "${header}" 8 8 heightHex)
    math(EXPR width "0x${widthHex}")
    math(EXPR height "0x${heightHex}")
    if(NOT width EQUAL size OR NOT height EQUAL size)
        fail("${icon} is ${width} x ${height}")
    endif()
endforeach()
if(NOT "32" IN_LIST ICON_SIZES)
    fail("no 32 x 32 icon")
endif()

# The scalable icon, as a desktop renders it (GTK through librsvg) at the
# largest size, is the PNG of that size: the same drawing, up to the edges'
# antialiasing (at most 1 % of the pixels off by more than 10 %).
set(svg ${share}/icons/hicolor/scalable/apps/jourmois.svg)
set(largest 0)
foreach(size IN LISTS ICON_SIZES)
    if(size GREATER largest)
        set(largest ${size})
    endif()
endforeach()
set(largestPng ${share}/icons/hicolor/${largest}x${largest}/apps/jourmois.png)
if(NOT EXISTS ${svg})
    string(APPEND failures "\n  missing: ${svg}")
elseif(EXISTS ${largestPng})
    set(rendered ${PREFIX}/rendered.png)
    execute_process(
        COMMAND rsvg-convert --width ${largest} --height ${largest} --output ${rendered} ${svg}
        RESULT_VARIABLE result ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        fail("rsvg-convert cannot render ${svg} (Debian package librsvg2-bin): ${result} ${error}")
    else()
        # compare prints the count of differing pixels on its error output.
        execute_process(
            COMMAND compare -metric AE -fuzz 10% ${rendered} ${largestPng} null:
            RESULT_VARIABLE result ERROR_VARIABLE differing)
        string(STRIP "${differing}" differing)
        math(EXPR allowed "${largest} * ${largest} / 100")
        if(NOT differing MATCHES "^[0-9]+$")
            fail("ImageMagick's compare failed: ${result} ${differing}")
        elseif(differing GREATER allowed)
            fail("${svg} at ${largest} pixels differs from ${largestPng} in ${differing} pixels")
        endif()
    endif()
endif()

if(failures)
    message(FATAL_ERROR "install layout:${failures}")
endif()
file(REMOVE_RECURSE ${PREFIX})
message(STATUS "install layout: all files in place under ${PREFIX}")
