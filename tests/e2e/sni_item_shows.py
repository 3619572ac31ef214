#!/usr/bin/python3
"""What a tray host shows of a StatusNotifierItem: prints its tooltip's title,
and fails unless its 64x64 icon is the picture given as raw RGBA bytes (fully
transparent pixels match whatever their colour).
  sni_item_shows.py <bus name> <picture.rgba>
"""
import sys

import dbus

props = dbus.Interface(dbus.SessionBus().get_object(sys.argv[1], "/StatusNotifierItem"),
                       "org.freedesktop.DBus.Properties")
want = open(sys.argv[2], "rb").read()
print(props.Get("org.kde.StatusNotifierItem", "ToolTip")[2])
icons = {(int(w), int(h)): bytes(data) for w, h, data in props.Get("org.kde.StatusNotifierItem", "IconPixmap")}
argb = icons.get((64, 64))
if argb is None or len(argb) != len(want):
    sys.exit(f"no 64x64 icon among {sorted(icons)}")
wrong = 0
for i in range(0, len(want), 4):
    a, rgb = argb[i], argb[i + 1:i + 4]  # ARGB, most significant byte first
    if a != want[i + 3] or (a and rgb != want[i:i + 3]):
        wrong += 1
if wrong:
    sys.exit(f"{wrong} of {len(want) // 4} pixels of the icon differ from the picture")
