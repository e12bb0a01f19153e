# SPDX-License-Identifier: GPL-2.0-or-later
# hershey_to_cpp.cmake - turns one Hershey .jhf font into a C++ table at build time.
# Run as: cmake -DINPUT=font.jhf -DOUTPUT=font.inc -DNAME=Triplex -P hershey_to_cpp.cmake
#
# A .jhf glyph is a 5-character number, a 3-character vertex count, then that
# many pairs of characters, each coordinate being the character minus 'R'. The
# first pair is the glyph's left and right extent; the pair " R" lifts the pen.
# Long glyphs continue on the next lines, so the text is read by the count,
# with line ends removed. The glyphs stand for ASCII 32, 33, ... in order.
#
# The output keeps every coordinate as the Hershey value (the pen-up pair stays
# ' ' - 'R', 0) and adds the font's measured cap top and baseline (of 'H') and
# the bottom of its descender (of 'p'), so the layer can scale it to any size.
cmake_minimum_required(VERSION 3.25)

foreach(var INPUT OUTPUT NAME)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "hershey_to_cpp: ${var} is not set")
  endif()
endforeach()

set(first_char 32)
set(last_char 126)
math(EXPR glyphs_wanted "${last_char} - ${first_char} + 1")

file(READ "${INPUT}" text)
string(REPLACE "\r" "" text "${text}")
string(REPLACE "\n" "" text "${text}")
string(LENGTH "${text}" text_len)

# Decoding table: D_<hex of a character> is the character minus 'R' (82).
foreach(code RANGE 32 126)
  math(EXPR value "${code} - 82")
  math(EXPR hex "${code}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${hex}" 2 -1 hex)
  string(TOLOWER "${hex}" hex)
  set(D_${hex} ${value})
endforeach()

# Turns a run of coordinate characters into "a,b,c," with each value minus 'R'.
function(decode chars out)
  string(HEX "${chars}" hex)
  if(NOT hex MATCHES "^([2-7][0-9a-f])*$")
    message(FATAL_ERROR "hershey_to_cpp: ${INPUT}: a coordinate outside ' '..'~'")
  endif()
  string(REGEX REPLACE "(..)" "@D_\\1@," refs "${hex}")
  string(CONFIGURE "${refs}" values @ONLY)
  set(${out} "${values}" PARENT_SCOPE)
endfunction()

# The lowest and highest y of a decoded glyph's points, pen-up pairs left out.
function(y_range values out_min out_max)
  string(REGEX REPLACE ",$" "" values "${values}")
  string(REPLACE "," ";" values "${values}")
  set(lo 1000)
  set(hi -1000)
  set(pen_up FALSE)
  set(is_x TRUE)
  foreach(v IN LISTS values)
    if(is_x)
      set(pen_up FALSE)
      if(v EQUAL -50)
        set(pen_up TRUE)
      endif()
      set(is_x FALSE)
    else()
      if(NOT pen_up)
        if(v LESS lo)
          set(lo ${v})
        endif()
        if(v GREATER hi)
          set(hi ${v})
        endif()
      endif()
      set(is_x TRUE)
    endif()
  endforeach()
  set(${out_min} ${lo} PARENT_SCOPE)
  set(${out_max} ${hi} PARENT_SCOPE)
endfunction()

set(points "")
set(glyph_rows "")
set(pos 0)
set(offset 0)
set(count 0)
while(count LESS glyphs_wanted)
  math(EXPR head_end "${pos} + 8")
  if(head_end GREATER text_len)
    message(FATAL_ERROR "hershey_to_cpp: ${INPUT} holds only ${count} glyphs")
  endif()
  string(SUBSTRING "${text}" ${pos} 8 head)
  string(SUBSTRING "${head}" 5 3 vertices)
  string(STRIP "${vertices}" vertices)
  if(NOT vertices MATCHES "^[0-9]+$" OR vertices LESS 1)
    message(FATAL_ERROR "hershey_to_cpp: ${INPUT}: bad vertex count '${vertices}' at glyph ${count}")
  endif()
  math(EXPR data_len "${vertices} * 2")
  math(EXPR data_end "${head_end} + ${data_len}")
  if(data_end GREATER text_len)
    message(FATAL_ERROR "hershey_to_cpp: ${INPUT}: glyph ${count} is cut short")
  endif()
  string(SUBSTRING "${text}" ${head_end} ${data_len} data)
  string(SUBSTRING "${data}" 0 2 extent)
  string(SUBSTRING "${data}" 2 -1 strokes)
  decode("${extent}" lr)
  string(REGEX REPLACE "^(-?[0-9]+),(-?[0-9]+),$" "\\1, \\2" lr "${lr}")
  decode("${strokes}" values)
  math(EXPR pairs "${vertices} - 1")
  string(APPEND points "    ${values}\n")
  string(APPEND glyph_rows "    {${offset}, ${pairs}, ${lr}},\n")

  math(EXPR code "${first_char} + ${count}")
  if(code EQUAL 72)  # 'H'
    y_range("${values}" cap_top baseline)
  elseif(code EQUAL 112)  # 'p'
    y_range("${values}" p_top descender_bottom)
  endif()

  math(EXPR offset "${offset} + ${pairs} * 2")
  math(EXPR pos "${data_end}")
  math(EXPR count "${count} + 1")
endwhile()

get_filename_component(source_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${source_name} by hershey_to_cpp.cmake at build time; do not edit.
inline constexpr int8_t k${NAME}Points[] = {
${points}};
inline constexpr StrokeGlyph k${NAME}Glyphs[${glyphs_wanted}] = {
${glyph_rows}};
inline constexpr StrokeFont k${NAME}Font = {k${NAME}Points, k${NAME}Glyphs, ${cap_top}, ${baseline}, ${descender_bottom}};
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
