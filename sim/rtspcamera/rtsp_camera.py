#!/usr/bin/python3
"""A camera on 127.0.0.1 for tests and the demo: GStreamer's RTSP server
(Debian's python3-gi and gir1.2-gst-rtsp-server-1.0) serving media files as
live streams, without transcoding, to users with Basic or Digest logins.

Usage: rtsp_camera.py CONFIG.json

CONFIG (read once, then removable; owner-only, since it holds passwords):
  {"port": 0,                       # 0: any free port
   "auth": "digest",                # "basic", "digest" or "none"
   "users": [{"name": "u", "password": "p"}],
   "mounts": [{"path": "/cam1", "file": "/abs/clip.mkv",
               "video": "h264", "audio": "aac"}]}
  video: h264 or h265; audio: aac, pcmu, pcma or none. Files are Matroska
  (.mkv) or MP4 (.mp4), with the video first.

Prints "READY <port>" on stdout once it listens and serves until stdin
closes or it is terminated. Each client gets the file from its start, paced
at the file's own rate; at the file's end the stream ends.
"""
import json
import signal
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtsp", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtsp, GstRtspServer  # noqa: E402

VIDEO = {
    "h264": "h264parse config-interval=-1 ! rtph264pay name=pay0 pt=96",
    "h265": "h265parse config-interval=-1 ! rtph265pay name=pay0 pt=96",
}
AUDIO = {
    "aac": "aacparse ! rtpmp4gpay name=pay1 pt=97",
    "pcmu": "rtppcmupay name=pay1 pt=0",
    "pcma": "rtppcmapay name=pay1 pt=8",
}
DEMUXERS = {".mkv": "matroskademux", ".mp4": "qtdemux"}


def launch_line(mount):
    path = mount["file"]
    if '"' in path or "\\" in path:
        raise ValueError("a media path with a quote or a backslash: " + path)
    demuxer = next((d for ext, d in DEMUXERS.items() if path.endswith(ext)), None)
    if demuxer is None:
        raise ValueError("not a .mkv or .mp4 file: " + path)
    parts = [
        f'filesrc location="{path}" ! {demuxer} name=d',
        f"d.video_0 ! queue ! {VIDEO[mount['video']]}",
    ]
    audio = mount.get("audio", "none")
    if audio != "none":
        parts.append(f"d.audio_0 ! queue ! {AUDIO[audio]}")
    return "( " + " ".join(parts) + " )"


def add_auth(server, config):
    method = config.get("auth", "none")
    if method == "none":
        return
    auth = GstRtspServer.RTSPAuth()
    if method == "digest":
        auth.set_supported_methods(GstRtsp.RTSPAuthMethod.DIGEST)
    elif method == "basic":
        auth.set_supported_methods(GstRtsp.RTSPAuthMethod.BASIC)
    else:
        raise ValueError("auth is basic, digest or none: " + method)
    for user in config.get("users", []):
        token = GstRtspServer.RTSPToken()
        token.set_string(GstRtspServer.RTSP_TOKEN_MEDIA_FACTORY_ROLE, "user")
        if method == "digest":
            auth.add_digest(user["name"], user["password"], token)
        else:
            auth.add_basic(GstRtspServer.RTSPAuth.make_basic(user["name"], user["password"]), token)
    server.set_auth(auth)


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        config = json.load(f)
    Gst.init(None)
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service(str(config.get("port", 0)))
    add_auth(server, config)
    mounts = server.get_mount_points()
    for mount in config["mounts"]:
        factory = GstRtspServer.RTSPMediaFactory()
        factory.set_launch(launch_line(mount))
        if config.get("auth", "none") != "none":
            permissions = GstRtspServer.RTSPPermissions()
            permissions.add_permission_for_role("user", "media.factory.access", True)
            permissions.add_permission_for_role("user", "media.factory.construct", True)
            factory.set_permissions(permissions)
        mounts.add_factory(mount["path"], factory)
    if server.attach(None) == 0:
        print("cannot listen on 127.0.0.1:" + str(config.get("port", 0)), file=sys.stderr)
        sys.exit(1)
    loop = GLib.MainLoop()
    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                      GLib.IOCondition.IN | GLib.IOCondition.HUP, lambda *_: loop.quit())
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    print("READY", server.get_bound_port(), flush=True)
    loop.run()


if __name__ == "__main__":
    main()
