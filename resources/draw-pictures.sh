#!/bin/sh
# Draws the project pictures into the folder holding this script. Re-running gives the same files.
# The .pct files hold PNG data. The six button icons are 32 x 32 on pure white, which the
# application shows as transparent, so they are drawn without antialiasing (no near-white fringe)
# and use no white inside the motif.
set -eu
cd "$(dirname "$0")"
IM=/usr/bin/convert
# Leave out the time stamps ImageMagick would write, so that a re-run gives identical bytes.
PNGOPTS="-strip -define png:exclude-chunks=date,time"

icon() { # icon FILE DRAW-ARGUMENTS...
    out=$1
    shift
    $IM -size 32x32 xc:'#FFFFFF' +antialias "$@" $PNGOPTS PNG24:"$out"
}

# A folder, open: the back with its tab, the front flap tilted forward.
icon Ordner.pct \
    -stroke '#4A2E00' -strokewidth 2 \
    -fill '#D99A1E' -draw 'polygon 2,6 11,6 13,9 26,9 26,26 2,26' \
    -fill '#FFC83D' -draw 'polygon 7,14 30,14 25,26 2,26'

# A globe: blue sea, green land, a dark rim.
icon erde.pct \
    -stroke none -fill '#2F7FD6' -draw 'circle 15.5,15.5 15.5,2' \
    -fill '#3DAA3F' \
    -draw 'polygon 5,9 9,5 14,5 15,8 12,10 11,13 8,14 6,13' \
    -draw 'polygon 10,16 14,16 15,19 13,23 11,27 9,24 9,20' \
    -draw 'polygon 18,5 23,5 27,9 27,12 22,12 19,10' \
    -draw 'polygon 18,14 24,14 26,17 24,22 21,25 19,21 17,18' \
    -fill none -stroke '#0B2A5A' -strokewidth 2 -draw 'circle 15.5,15.5 15.5,2'

# A trash can: lid with a handle, a ribbed body narrowing downwards.
icon Trash2.pct \
    -stroke '#1F252B' -strokewidth 2 \
    -fill '#7C8894' -draw 'rectangle 12,2 19,6' \
    -fill '#A9B4BF' -draw 'rectangle 4,6 27,10' \
    -fill '#A9B4BF' -draw 'polygon 6,10 25,10 23,29 8,29' \
    -fill none -draw 'line 12,13 12,26' -draw 'line 19,13 19,26'

# A magnifying glass: a round lens with a thick rim and a heavy handle.
icon Lupe.pct \
    -stroke '#1B2633' -strokewidth 7 -draw 'line 20,20 28,28' \
    -stroke '#7A4A1E' -strokewidth 3 -draw 'line 21,21 27,27' \
    -stroke '#1B2633' -strokewidth 3 -fill '#A8D4FA' -draw 'circle 12.5,12.5 12.5,3' \
    -stroke '#6FB2EE' -strokewidth 2 -fill none -draw 'arc 6,6 16,16 190,260'

# A hard disk: a drive box in perspective with a green lamp on its front.
icon Festplatte.pct \
    -stroke '#1E2328' -strokewidth 2 \
    -fill '#C4CBD2' -draw 'polygon 2,14 8,8 29,8 23,14' \
    -fill '#5F6870' -draw 'polygon 23,14 29,8 29,19 23,25' \
    -fill '#8E979F' -draw 'rectangle 2,14 23,25' \
    -stroke none -fill '#2BD14A' -draw 'rectangle 18,18 20,20' \
    -fill '#3A4148' -draw 'rectangle 5,18 13,18' -draw 'rectangle 5,21 13,21'

# A traffic cone: orange with two pale grey bands, on a dark orange base.
icon TrafficCone.pct \
    -stroke '#4D1A00' -strokewidth 2 \
    -fill '#C2450C' -draw 'rectangle 2,25 29,29' \
    -fill '#FF7A1A' -draw 'polygon 13,3 18,3 25,25 6,25' \
    -stroke none -fill '#CFD5DB' \
    -draw 'polygon 11,10 20,10 21,13 10,13' -draw 'polygon 9,17 22,17 23,20 8,20'

# The About picture, 550 x 207, on a plain light paper colour. The application writes the version
# into x 410..466, y 65..85 and a credit line into the bottom strip y 187..207, x 7..474, so both
# stay plain.
PAPER='#F8F5EE'
MAPSHAPE='polygon 16,24 68,18 120,24 172,18 172,166 120,172 68,166 16,172'
pin() { # pin X Y R: a map pin with its tip at X,Y and a head of radius R
    echo "fill #00000030 stroke none ellipse $1,$2 $(($3 / 2 + 1)),$(($3 / 5 + 1)) 0,360
          fill #D8432F stroke #7A1F12 stroke-width 1.5
          path 'M $1,$2 C $(($1 - $3 / 3)),$(($2 - $3)) $(($1 - $3)),$(($2 - $3 * 5 / 4)) $(($1 - $3)),$(($2 - $3 * 2))
                A $3,$3 0 1,1 $(($1 + $3)),$(($2 - $3 * 2))
                C $(($1 + $3)),$(($2 - $3 * 5 / 4)) $(($1 + $3 / 3)),$(($2 - $3)) $1,$2 Z'
          fill #FBF3E6 stroke none circle $1,$(($2 - $3 * 2)) $1,$(($2 - $3 * 2 - $3 * 2 / 5))"
}
# The finch, facing left, its feet at the origin.
FINCH="fill #2D3946 stroke none
    path 'M -22,-30 C -22,-40 -8,-44 -2,-36 C 6,-30 14,-26 22,-22 L 36,-27 L 32,-20 L 37,-14
          L 20,-12 C 12,-4 -4,-2 -12,-8 C -20,-14 -24,-22 -22,-30 Z'
    fill #C8623A path 'M -22,-26 C -20,-16 -12,-9 -3,-9 C -10,-15 -14,-21 -14,-27 Z'
    fill #4B6074 path 'M -4,-26 C 6,-29 16,-24 27,-18 C 16,-13 4,-13 -4,-19 Z'
    stroke #8FA3B6 stroke-width 1.5 fill none path 'M 4,-22 C 10,-22 15,-20 19,-18'
    fill #E9A23B stroke #2D3946 stroke-width 1 polygon -21,-34 -30,-29 -21,-25
    fill #F6F1E6 stroke none circle -13,-32 -13,-30
    stroke #2D3946 stroke-width 2.5 stroke-linecap round line -7,-7 -8,0 line 0,-7 1,0"

$IM -size 550x207 xc:"$PAPER" \
    \( -size 550x207 xc:none \
       -fill '#E6EFD8' -stroke none -draw "$MAPSHAPE" \
       -fill '#D8E5C6' -draw 'polygon 68,0 120,0 120,207 68,207' \
       -fill '#A9CF93' -draw 'circle 140,40 140,52 circle 152,56 152,65 circle 130,58 130,66' \
       -fill none -stroke '#94C3E8' -strokewidth 10 \
       -draw "path 'M 0,72 C 40,58 66,112 100,100 S 150,58 190,78'" \
       -stroke none -fill '#A7D0EE' -draw 'ellipse 40,140 16,9 0,360' \
       -fill none -stroke '#C2B89E' -strokewidth 7 \
       -draw "path 'M 0,126 C 60,118 120,150 190,140'" -draw "path 'M 92,0 C 88,60 100,120 84,190'" \
       -stroke '#FFFDF6' -strokewidth 4.5 \
       -draw "path 'M 0,126 C 60,118 120,150 190,140'" -draw "path 'M 92,0 C 88,60 100,120 84,190'" \
       -stroke '#FFFDF6' -strokewidth 2 \
       -draw 'line 20,24 60,110 line 108,128 172,96 line 120,150 150,190' \
       \( -size 550x207 xc:black -fill white -draw "$MAPSHAPE" \) \
       -alpha off -compose CopyOpacity -composite -compose Over \) -composite \
    -fill none -stroke '#8E9E7C' -strokewidth 1.5 -draw "$MAPSHAPE" \
    -strokewidth 1 -draw 'line 68,18 68,166 line 120,24 120,172' \
    -draw "$(pin 50 64 9) $(pin 132 118 9) $(pin 84 158 7)" \
    -fill none -stroke '#C8623A' -strokewidth 2.5 \
    -draw "stroke-dasharray 1 8 stroke-linecap round path 'M 180,150 C 260,182 400,178 486,150'" \
    -draw "$(pin 512 184 22)" \
    -draw "translate 511,119 $FINCH" \
    -stroke none -font DejaVu-Sans-Bold -pointsize 56 \
    -fill '#2B3440' -annotate +190+58 'plot' \
    -fill '#C0502E' -annotate +316+58 'finch' \
    -font DejaVu-Sans -pointsize 18 -fill '#5B6570' -annotate +192+112 'addresses to map placemarks' \
    $PNGOPTS PNG24:About.pct
