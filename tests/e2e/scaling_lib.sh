# SPDX-License-Identifier: GPL-2.0-or-later
# shellcheck shell=bash
# tests/e2e/scaling_lib.sh - shell helpers for the cases of the picture scaled
# sharp: the picture expected on the screen, the screen checked against it,
# and where the pointer goes for a surface pixel. Source it after lib.sh.
#
#   sharp_ref PICTURE W H OUT    PICTURE (640 x 480) enlarged by the smallest whole
#                                factor reaching W x H with nearest neighbour, then
#                                filtered linearly to W x H (ImageMagick's sampling)
#   box_shows REF SHOT BX BY BW BH X Y W H   true when box BW x BH at (BX, BY) of
#                                SHOT holds REF at (X, Y) of it, to within 1 % a
#                                channel, and black all round it
#   screen_shows REF X Y W H     box_shows on a screenshot of the whole screen,
#                                $E2E_TMP/screen.png
#   centre_of X Y OX OY W H      "SX SY": the screen pixel under the centre of
#                                surface pixel (X, Y) of a W x H picture at (OX, OY)

sharp_ref() {
  local k=$((($2 + 639) / 640))
  convert "$1" -sample "$((k * 100))%" -filter point -interpolate bilinear -distort resize "${2}x${3}" "$4"
}

box_shows() {
  local ref="$1" shot="$2" box="$E2E_TMP/box.png"
  convert "$shot" -crop "${5}x${6}+${3}+${4}" +repage "$box" || return 1
  convert "$box" -crop "${9}x${10}+${7}+${8}" +repage miff:- | e2e_same "$ref" - -fuzz 1% &&
    [ "$(convert "$box" -fill black -draw "rectangle $7,$8 $(($7 + $9 - 1)),$(($8 + ${10} - 1))" \
      -format '%k %[fx:int(255 * (p{0,0}.r + p{0,0}.g + p{0,0}.b))]' info:)" = "1 0" ]
}

screen_shows() {
  import -window root "$E2E_TMP/screen.png" 2>/dev/null || return 1
  box_shows "$1" "$E2E_TMP/screen.png" 0 0 "$E2E_SCREEN_W" "$E2E_SCREEN_H" "$2" "$3" "$4" "$5"
}

centre_of() {
  echo "$(($3 + (2 * $1 + 1) * $5 / 1280)) $(($4 + (2 * $2 + 1) * $6 / 960))"
}
