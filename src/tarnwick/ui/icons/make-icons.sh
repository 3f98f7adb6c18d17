#!/usr/bin/env bash
# Authoring-time script: (re)makes the icon files of this folder, which are committed and built
# into the program as a Qt resource (../icons.qrc). Not run by the build.
#
# Art: the Tango icon theme (public domain; Debian package tango-icon-theme), copied under the
# file names the program looks its icons up by; the program's logo, the check boxes and the
# greyed "disabled" variants are drawn here. Needs ImageMagick (/usr/bin/convert).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
tango=${TANGO_DIR:-/usr/share/icons/Tango}
im=${IMAGEMAGICK_CONVERT:-/usr/bin/convert}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# target file name <- Tango icon (16 pixels)
copies=(
  "save16.gif:actions/document-save"
  "properties16.png:status/dialog-information"
  "editFindReplace16.png:actions/edit-find-replace"
  "goUp16.png:actions/go-up"
  "goDown16.png:actions/go-down"
  "configuration16.png:categories/preferences-system"
  "text-x-generic-template16.png:mimetypes/text-x-generic-template"
  "face-smile16.png:emotes/face-smile"
  "internet-web-browser16.png:apps/internet-web-browser"
  "link16.gif:emblems/emblem-symbolic-link"
  "textHtml16.png:mimetypes/text-html"
  "folder16.png:places/folder"
  "folder2-16.png:status/folder-open"
  "x-office-document16.png:mimetypes/x-office-document"
  "text-x-generic16.png:mimetypes/text-x-generic"
  "go-home16.png:actions/go-home"
  "priorityHigh.gif:emblems/emblem-important"
  "system-log-out16.png:actions/system-log-out"
  "document-properties16.png:actions/document-properties"
  "addCategory16.png:actions/folder-new"
  "document-new16.png:actions/document-new"
  "format-justify-fill16.png:actions/format-justify-fill"
  "remove16.gif:actions/edit-delete"
  "back16.png:actions/go-previous"
  "forward16.png:actions/go-next"
  "list-remove16.png:actions/list-remove"
  "logTab16.png:apps/accessories-text-editor"
  "preferences-desktop-font16.png:apps/preferences-desktop-font"
  "imageXGeneric16.png:mimetypes/image-x-generic"
  "table16.png:mimetypes/x-office-spreadsheet"
  "x-office-document-template16.png:mimetypes/x-office-document-template"
)

# disabled variant <- enabled file of this folder
disabled=(
  "saveDisabled16.gif:save16.gif"
  "removeDisabled16.gif:remove16.gif"
  "backDisabled16.png:back16.png"
  "forwardDisabled16.png:forward16.png"
)

for pair in "${copies[@]}"; do
  target=${pair%%:*}
  source="$tango/16x16/${pair#*:}.png"
  "$im" "$source" -strip "$here/$target"
done

for pair in "${disabled[@]}"; do
  target=${pair%%:*}
  source="$here/${pair#*:}"
  # Grey, and lighter, as disabled tool-bar icons look on most desktops.
  "$im" "$source" -colorspace Gray -fill white -colorize 45% -strip "$here/$target"
done

# The logo: a page with a folded corner on a rounded blue tile, an upward arrow (publishing)
# across its lower half. Drawn at 128 pixels and scaled down for smooth edges.
"$im" -size 128x128 xc:none \
  -fill '#204a87' -draw 'roundrectangle 4,4 123,123 22,22' \
  -fill '#3465a4' -draw 'roundrectangle 10,10 117,117 18,18' \
  -fill white -draw 'polygon 34,20 78,20 98,40 98,108 34,108' \
  -fill '#babdb6' -draw 'polygon 78,20 78,40 98,40' \
  -fill '#888a85' -draw 'rectangle 44,46 86,50' -draw 'rectangle 44,56 80,60' \
  -fill '#73d216' -stroke '#4e9a06' -strokewidth 3 \
  -draw 'polygon 66,64 90,88 76,88 76,112 56,112 56,88 42,88' \
  "$work/logo128.png"
"$im" "$work/logo128.png" -resize 32x32 -strip "$here/vantle32.png"
"$im" "$work/logo128.png" -resize 16x16 -strip "$here/vantle16.png"
"$im" "$here/vantle16.png" "$here/vantle32.png" "$here/vantle32.ico"

# Check boxes of the marked and unmarked table rows.
"$im" -size 16x16 xc:none \
  -fill white -stroke '#555753' -draw 'rectangle 2,2 13,13' "$here/unchecked16.gif"
"$im" -size 16x16 xc:none \
  -fill white -stroke '#555753' -draw 'rectangle 2,2 13,13' \
  -stroke '#4e9a06' -strokewidth 2 -fill none -draw 'polyline 4,8 7,11 12,4' "$here/checked16.gif"
