# Fails when an identifier in a source still carries another platform's word (Mac, iPhone, Continuity,
# UserDefaults, ...): names say what a thing is on this system. Comments and string and character literals are
# blanked first, so the stored keys, wire words and log texts written there keep their spelling. A word counts
# only as a whole part of the name: `Mac` in `localIsMac` or `macOnly`, never in `Machine` or `macro`. Run as
# `cmake -DSOURCE_DIR=<src> -P check_platform_words.cmake`.
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE sources ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)

# Any identifier holding one of these letters is looked at more closely below.
set(candidate "[A-Za-z0-9_]*(Mac|mac|iPhone|IPhone|iPad|IPad|iOS|iCloud|Continuity|continuity|UserDefaults|userDefaults")
string(APPEND candidate "|URLCache|URLSession|urlSession|NSURL|CoreData|UIKit|AppKit|CloudKit|Swift|swift|Bonjour|bonjour")
string(APPEND candidate ")[A-Za-z0-9_]*")
# The word parts themselves: a capitalised word after the start, an underscore, a lower-case letter or a digit; a
# lower-case one at the start or after an underscore; neither followed by a lower-case letter.
set(platform_words
    "(^|[a-z0-9_])Mac([^a-z]|$)" "(^|_)mac([^a-z]|$)" "[Mm]ac[Oo][Ss]"
    "[iI]Phone" "[iI]Pad([^a-z]|$)" "iOS([^a-z]|$)" "iCloud"
    "Continuity" "(^|_)continuity"
    "UserDefaults" "(^|_)userDefaults" "URLCache" "URLSession" "(^|_)urlSession" "NSURL" "CoreData"
    "UIKit" "AppKit" "CloudKit" "Swift([^a-z]|$)" "(^|_)swift([^a-z]|$)" "Bonjour" "(^|_)bonjour")

# Literals and comments, whichever opens first: raw strings, strings, character literals, line and block comments.
# A raw string ends at its own delimiter: written out for the empty one and "SQL", the ones the sources use; any
# other is taken to hold no quote.
set(raw_string "R\"\\(([^)]|\\)[^\"])*\\)\"")
string(APPEND raw_string "|R\"SQL\\(([^)]|\\)[^S]|\\)S[^Q]|\\)SQ[^L]|\\)SQL[^\"])*\\)SQL\"")
string(APPEND raw_string "|R\"[A-Za-z_]*\\([^\"]*\"")
set(quoted_string "\"([^\"\\\\\n]|\\\\.)*\"")
set(character "'([^'\\\\\n]|\\\\.)+'")
set(line_comment "//[^\n]*")
set(block_comment "/\\*([^*]|\\*+[^*/])*\\*+/")

set(offenders)
foreach(source IN LISTS sources)
    file(READ ${source} text)
    # Digit separators (10'000) are no character literals.
    string(REGEX REPLACE "([0-9])'([0-9A-Fa-f])" "\\1\\2" text "${text}")
    string(REGEX REPLACE "${raw_string}|${quoted_string}|${character}|${line_comment}|${block_comment}" " " text
        "${text}")
    string(REGEX MATCHALL "${candidate}" names "${text}")
    list(REMOVE_DUPLICATES names)
    file(RELATIVE_PATH relative ${SOURCE_DIR} ${source})
    foreach(name IN LISTS names)
        foreach(word IN LISTS platform_words)
            if(name MATCHES "${word}")
                list(APPEND offenders "  ${relative}: ${name}")
                break()
            endif()
        endforeach()
    endforeach()
endforeach()
if(offenders)
    list(JOIN offenders "\n" listed)
    message(FATAL_ERROR "Identifiers named with another platform's words:\n${listed}")
endif()
