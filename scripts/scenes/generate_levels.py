# generate_levels.py: writes the level scenes and the closing scene into the folder given on the command line.
# Usage: python3 generate_levels.py <content/scenes folder>. Sphere clearances need the terrain height tool
# (terrain_heights.cpp here, built to $ZEPHRA_HEIGHTS, default /tmp/scenes-work/heights).
import json, os, re, subprocess, math, sys

HEIGHTS = os.environ.get("ZEPHRA_HEIGHTS", "/tmp/scenes-work/heights")

def heights(level, pts):
    inp = "\n".join(f"{x} {z}" for x, z in pts)
    out = subprocess.run([HEIGHTS, str(level), "q"], input=inp, capture_output=True, text=True).stdout.split()
    return [float(v) for v in out]

def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, **kw):
    o = {"name": name}
    o.update(kw)
    t = {}
    if pos is not None: t["position"] = [round(v, 2) for v in pos]
    if rot is not None: t["rotation"] = rot
    if scale is not None: t["scale"] = scale
    if t: o["transform"] = t
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o

def ui(name, anchor=(0.5, 0.5), pos=(0, 0), size=(100, 40), comps=None, children=None, stretch=False, pivot=(0.5, 0.5), **kw):
    o = {"name": name}
    o.update(kw)
    if stretch:
        o["rect"] = {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "position": [0, 0], "size": [0, 0]}
    else:
        o["rect"] = {"anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot), "position": list(pos), "size": list(size)}
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o

def label(text, size, font=32, color=(1, 1, 1, 1), name="Label", align="MiddleCenter"):
    return ui(name, stretch=True, comps=[{"type": "Text", "text": text, "fontSize": font, "alignment": align,
                                          "color": list(color), "raycastTarget": False}])

CLICK = {"target": None, "call": "PlaySound"}

def button(name, path, text, pos, size, calls, color=(0.12, 0.42, 0.72, 0.92), font=30, group=False, extra=None, anchor=(0.5, 0.5), args=None):
    full = f"{path}/{name}"
    onclick = [dict(c) for c in calls] + [{"target": f"{full}#ButtonSound", "call": "PlaySound"}]
    comps = []
    if group: comps.append({"type": "UIGroup"})
    comps += [{"type": "Image", "color": list(color), "shape": "RoundedRectangle"},
              {"type": "Button", "onClick": onclick},
              {"type": "ButtonSound", "sound": "clip:click"}]
    if extra: comps += extra
    return ui(name, anchor=anchor, pos=pos, size=size, comps=comps, children=[label(text, size, font)])

# The terrain is flattened to 3 m under the runway; a deck flush with it lets the aeroplane rest on
# both, and the contact with the deck then flickers (a take-off event each time), so the deck stands
# half a metre proud. Its box (centre -3.3, height 6.6) ends at the platform's height; the aeroplane's
# collider reaches 0.95 m below its origin, so 0.97 m above the deck lets it settle without a bounce.
DECK_TOP = 3.5
# At the back of the deck (it spans z -194..-146): the full run lets the climb-out clear level 2's ridge.
START_Z = -190
# Scenery that can stand between the camera and the aeroplane lives on this layer (named in scenes.json);
# the camera's obstruction fader looks at it alone, so terrain and triggers never fade.
OBSTACLES_LAYER = 10

def terrain_objects(level):
    return [
        obj("Sun", rot=[40, 30, 0], comps=[{"type": "Light", "lightType": "Directional", "color": [1, 0.93, 0.8, 1], "intensity": 1.0}]),
        obj("Fill", rot=[30, -140, 0], comps=[{"type": "Light", "lightType": "Directional", "color": [0.75, 0.82, 1, 1], "intensity": 0.35}]),
        obj("Environment", comps=[{"type": "RenderEnvironment", "fogStart": 300, "fogEnd": 2200}, {"type": "FrameRate"}]),
        obj("Water", comps=[{"type": "WaterSurface", "size": [6000, 6000], "resolution": 128}]),
        obj("Terrain", pos=[-320, -12, -320], comps=[
            {"type": "MeshRenderer", "mesh": f"mesh:terrain_level{level}"},
            {"type": "TerrainCollider", "heightField": f"terrain:level{level}"}]),
        obj("Platform", tag="TakeOffPlatform", pos=[0, DECK_TOP, -170], comps=[
            {"type": "MeshRenderer", "mesh": "mesh:platform"},
            {"type": "BoxCollider", "center": [0, -3.3, 0], "size": [14, 6.6, 48]}]),
    ]



def airplane():
    return obj("Airplane", tag="Player", pos=[0, DECK_TOP + 0.97, START_Z], comps=[
        {"type": "MeshRenderer", "mesh": "mesh:aeroplane"},
        {"type": "RigidBody", "mass": 1, "neverSleep": True},
        {"type": "BoxCollider", "center": [0, 0.13, -0.71], "size": [6, 2.16, 4.84]},
        # Lift fades out a little sooner past cruise speed, so the spare lift while the aeroplane speeds up
        # after lift-off carries it up to about 30 m: let go after take-off, it climbs clear of the trees
        # and hills ahead and cruises there on its heading.
        {"type": "AeroplaneController", "zeroLiftSpeed": 33},
        {"type": "AirplaneUserControl", "enabled": False},
        {"type": "TakeOffPublisher"},
        {"type": "AudioSource", "clip": "clip:engine_hum", "loop": True, "playOnCreate": True, "volume": 0.5},
        {"type": "CrashController", "crash": "clip:crash", "hit": "clip:hit"},
        {"type": "LevelBroundsTracker", "levelBoundsTag": "LevelBounds", "resetSound": "clip:reset"},
        # A reset alone reads as a random teleport: say what happened.
        {"type": "FlightResetToast", "toast": "/Canvas/Toast#Toast"},
        # Come to rest off the runway without a crash (a nose in a slope, a wing in a tree): back to the runway.
        {"type": "StuckAeroplaneReset", "toast": "/Canvas/Toast#Toast"},
        {"type": "AirplaneTrails", "trailsContainer": "/Airplane/Trails"},
        {"type": "ObjectResetter"},
        {"type": "SimplePropellerAnimator", "propellerModel": "/Airplane/Propeller", "maxRpm": 2000, "rotateAroundX": False},
        # Kept in view: scenery between the camera and the aeroplane fades out of the way.
        {"type": "FadeToMe"},
    ], children=[
        obj("Propeller", pos=[0, 0.02, 1.72], rot=[90, 0, 0], comps=[{"type": "MeshRenderer", "mesh": "mesh:propeller"}]),
        obj("Trails", children=[
            obj("TrailLeft", pos=[-2.95, -0.08, -0.15], comps=[{"type": "TrailRenderer", "time": 1.2, "startWidth": 0.25, "endWidth": 0,
                "startColor": [1, 1, 1, 0.7], "endColor": [1, 1, 1, 0], "emitting": False}]),
            obj("TrailRight", pos=[2.95, -0.08, -0.15], comps=[{"type": "TrailRenderer", "time": 1.2, "startWidth": 0.25, "endWidth": 0,
                "startColor": [1, 1, 1, 0.7], "endColor": [1, 1, 1, 0], "emitting": False}])]),
    ])

# The chase camera turns after the aeroplane's heading: fast enough that a full-bank turn keeps it near
# the middle of the picture, slow enough that a roll does not swing the view. The level start ramps
# the turn up from 0 while the pivot slides from the menu view to the chase position.
CAMERA_TURN_SPEED = 2.5
CAMERA_MOVE_SPEED = 4
CHASE_PIVOT = [0, 4.5, -16]
# Portrait phones: the field of view widens so the view to the sides stays that of a square screen.
PORTRAIT_FIT_ASPECT = 1.0

def camera_rig():
    return obj("CameraRig", pos=[0, DECK_TOP + 0.97, START_Z], comps=[
        {"type": "FollowCameraRig", "target": "/Airplane", "turnSpeed": CAMERA_TURN_SPEED, "moveSpeed": CAMERA_MOVE_SPEED}], children=[
        # The level start only slides the pivot back to its chase position, never turns it: a pivot turned
        # for the menu view would keep the camera looking away from the aeroplane in flight.
        obj("Pivot", pos=[-6.5, 3, -13], children=[
            obj("MainCamera", tag="MainCamera", rot=[8, 0, 0], comps=[
                {"type": "Camera", "fieldOfView": 60, "nearClip": 0.3, "farClip": 2500},
                {"type": "AudioListener"},
                {"type": "Bloom", "threshold": 0.85, "intensity": 0.5},
                {"type": "ColorCorrection", "saturation": 0},
                {"type": "FilmNoise", "enabled": False},
                {"type": "RGBSplitEffect"},
                {"type": "FOVController"},
                {"type": "PortraitFieldOfView", "fitAspect": PORTRAIT_FIT_ASPECT},
                {"type": "SaturationController"},
                {"type": "ViewObstructionFader", "obstructionLayers": 1 << OBSTACLES_LAYER, "fadedAlpha": 0.3},
                # A free scenery camera for looking round a level; off in play (enable it from a script).
                {"type": "CameraController", "enabled": False, "speed": 25, "xSensitivity": 2, "ySensitivity": 2}])])])

def level_object(fuel, free_revive=False):
    if free_revive:
        # Revives skip the ad here; the provider that never answers stays as the one to show, should the bypass go.
        ads = [{"type": "DefaultAdsProvider"},
               {"type": "RevivePermissionProvider", "bypassAdsProvider": True, "adsProvider": "/Level#DefaultAdsProvider"}]
    else:
        ads = [{"type": "OfflineRewardedAdsProvider"},
               {"type": "RevivePermissionProvider", "adsProvider": "/Level#OfflineRewardedAdsProvider"}]
    return obj("Level", comps=[
        {"type": "UIEventsPublisher"},
        {"type": "StartLevelController", "cameraPivotFinalPosition": CHASE_PIVOT},
        {"type": "PauseController", "enabled": False, "pausePanelObject": "/Canvas/PausePanel"},
        # consumptionRate in hundredths of a tank per second (1.0 empties a full tank in 100 s of flight),
        # pickupFuelAmount in tanks per sphere
        {"type": "FuelController", "consumptionRate": fuel[0], "pickupFuelAmount": fuel[1]},
    ] + ads + [
        {"type": "LevelFailController", "levelFailMenu": "/Canvas/FailMenu#UIGroup"},
        {"type": "GameProgressTracker"},
        # The last sphere's moment: the level's time and the best so far, over the slow motion.
        {"type": "LevelClearedPanel", "panel": "/Canvas/LevelCleared#UIGroup", "timeText": "/Canvas/LevelCleared/Time#Text",
         "bestText": "/Canvas/LevelCleared/Best#Text"},
        # Clearing the highest level reached unlocks and opens the next; a replay starts the level again.
        {"type": "LevelAdvanceController", "onLevelCleared": [{"target": "/Level#test", "call": "LevelClear"}]},
        {"type": "test"},
        # The pause button and the touch controls come once the aeroplane is off the deck.
        {"type": "ActivateOnTakeOff", "delay": 0.5, "objectsToActivate": ["/Canvas/PauseButton", "/Canvas/TouchControls"]},
        {"type": "TiltCalibration", "calibrationTarget": "/MobileInput/Tilt#TiltInput", "calibrationPopup": "/Canvas/CalibrationPopup"},
        {"type": "MusicController", "menu": "/Music/Menu#AudioSource", "gameplay": "/Music/Gameplay#AudioSource"},
        {"type": "SfxController", "audioSource": "/SoundFX#AudioSource", "lowFuelSound": "clip:low_fuel",
         "levelFailSound": "clip:level_fail", "userRevivedSound": "clip:revive"}])

def mobile_input():
    """Tilt steering writes "Roll"; the touch joystick writes "Roll" and "Pitch", and the pitch stick shown
    with tilt writes "Pitch". A joystick switched off takes its axis names away whatever wrote them last, so
    each switch must take the old set away before the new one registers. The activators run in order:
    the first takes the joystick off (with tilt on) or marks it on, still under its switched-off area;
    the second switches tilt and the pitch stick on or off; the third switches the joystick's area on
    (with tilt off), which is when the joystick registers its axes, after the pitch stick let go."""
    T = "/Canvas/TouchControls"
    return obj("MobileInput", comps=[
        {"type": "MobileInputUIActivator", "tiltUIElements": [f"{T}/JoystickArea/Joystick"], "touchUIElements": []},
        {"type": "MobileInputUIActivator", "tiltUIElements": [], "touchUIElements": ["/MobileInput/Tilt", f"{T}/PitchStick"]},
        {"type": "MobileInputUIActivator", "tiltUIElements": [f"{T}/JoystickArea"], "touchUIElements": []}], children=[
        obj("Tilt", comps=[{"type": "TiltInput", "axisName": "Roll", "tiltAroundAxis": "ForwardAxis", "fullTiltAngle": 35}])])

def audio_objects():
    return [
        obj("Music", children=[
            obj("Menu", comps=[{"type": "AudioSource", "clip": "clip:menu_theme", "loop": True, "playOnCreate": False}]),
            obj("Gameplay", comps=[{"type": "AudioSource", "clip": "clip:gameplay_theme", "loop": True, "playOnCreate": False}])]),
        obj("SoundFX", comps=[{"type": "AudioSource", "playOnCreate": False}]),
    ]

def sphere(name, parent, pos, scale=7):
    # ViewObstructionNotifier: the camera's fader keeps each sphere in view while it is there to be taken
    p = f"{parent}/{name}"
    return obj(name, pos=pos, scale=[scale] * 3, comps=[
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.5},
        {"type": "PickupSphere", "sphere": f"{p}/Body", "ring1": f"{p}/Ring1", "ring2": f"{p}/Ring2", "maxScale": scale * 1.6, "growthSpeed": 0.15},
        {"type": "AudioSource", "clip": "clip:pickup", "playOnCreate": False},
        {"type": "ViewObstructionNotifier"}], children=[
        obj("Body", comps=[{"type": "MeshRenderer", "mesh": "mesh:pickup_sphere", "material": "material:pickup_glow"}]),
        obj("Ring1", comps=[{"type": "MeshRenderer", "mesh": "mesh:pickup_ring", "material": "material:pickup_ring_glow"}]),
        obj("Ring2", rot=[90, 0, 0], comps=[{"type": "MeshRenderer", "mesh": "mesh:pickup_ring_inner", "material": "material:pickup_ring_glow"}])])

def bird_template():
    return {"name": "Bird", "layer": "Birds", "components": [
        {"type": "BoidUnit"},
        {"type": "MeshRenderer", "mesh": "mesh:bird"},
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.3}]}

def flock(name, pos, count, child=None):
    return obj(name, pos=pos, comps=[{"type": "BoidMaster", "boidTemplate": "@Bird", "spawnCount": count, "spawnRadius": 20,
                                       "neighborDistance": 8, "speed": 9, "searchLayer": 256}],
               children=[child] if child else None)

def bounds():
    return obj("Bounds", children=[
        obj("BoundsMain", tag="LevelBounds", layer="Bounds", pos=[0, 100, 0], comps=[{"type": "BoxCollider", "isTrigger": True, "size": [760, 240, 760]}]),
        obj("BoundsRunway", tag="LevelBounds", layer="Bounds", pos=[0, 20, -170], comps=[{"type": "BoxCollider", "isTrigger": True, "size": [120, 60, 200]}])])

OBSTACLES = "Obstacles"
LANTERN_HOOK = [0.72, 2.62, 0]  # where the post's arm holds the lantern (the post model's hook)

def lantern_post(name, pos, ry, flicker):
    return obj(name, pos=pos, rot=[0, ry, 0], comps=[
        {"type": "MeshRenderer", "mesh": "mesh:lantern_post"},
        {"type": "CapsuleCollider", "center": [0, 1.4, 0], "radius": 0.15, "height": 2.8}], children=[
        obj("Lantern", pos=LANTERN_HOOK, comps=[
            {"type": "MeshRenderer", "mesh": "mesh:lantern", "material": "material:lantern_glow"},
            # swings a little on its string and turns slowly
            {"type": "Rotation", "rotSpeedX": 1.0, "rotLengthX": 6, "rotSpeedY": 4, "rotSpeedZ": 0.8, "rotLengthZ": 9}], children=[
            obj("Light", pos=[0, -0.55, 0], comps=[
                {"type": "Light", "lightType": "Point", "color": [1, 0.62, 0.3, 1], "intensity": 1.6, "range": 8},
                {"type": "FlickeringLight", "minWaitTime": flicker[0], "maxWaitTime": flicker[1]}])])])

def festival(ground):
    """The hamlet's festival square beside the runway: four lantern posts round it, bells rung at random."""
    cx, cz = -31, -168
    cy = ground(cx, cz) + 1.5
    posts = []
    for n, dx, dz, ry, f in [("Post1", 5, 7, 180, (0.1, 2.5)), ("Post2", 5, -7, 180, (0.3, 4)),
                             ("Post3", -5, 7, 0, (0.05, 1.2)), ("Post4", -5, -7, 0, (0.2, 3))]:
        # positions are the square's own: the ground under each post, less the square's height
        posts.append(lantern_post(n, [dx, ground(cx + dx, cz + dz) - 0.05 - cy, dz], ry, f))
    return obj("FestivalSquare", pos=[cx, cy, cz], comps=[
        {"type": "AudioSource", "playOnCreate": False, "spatialBlend": 1, "volume": 0.6},
        {"type": "MatsuriSoundController", "MatsuriSounds": [f"clip:bell_{i}" for i in range(4)]}], children=posts)

def scenery(level, seed_off=0):
    out = []
    def ground(x, z): return heights(level, [(x, z)])[0]
    # a hamlet by the clearing, a windmill on the rise behind it
    houses = [(-40, -150, 20), (-48, -185, 80), (38, -196, -15), (44, -140, 200)]
    hs = []
    for i, (x, z, r) in enumerate(houses):
        hs.append(obj(f"House{i+1}", layer=OBSTACLES, pos=[x, ground(x, z) - 0.1, z], rot=[0, r, 0], comps=[
            {"type": "MeshRenderer", "mesh": "mesh:house"},
            {"type": "BoxCollider", "center": [0, 2.4, 0], "size": [4.7, 4.8, 5.6]}]))
    out.append(obj("Houses", children=hs))
    out.append(festival(ground))
    wm = []
    # each windmill's sails turn by another of the ambient movers
    movers = {"ObjectRotation": {"type": "ObjectRotation", "Y": 45}, "RotateProp": {"type": "RotateProp", "rotateAng": 1.5},
              "Rotate": {"type": "Rotate", "speed": 60}}
    for i, (x, z, mover) in enumerate([(-70, -120, "ObjectRotation"), (60, -110, "RotateProp"), (-85, -150, "Rotate")]):
        comp = movers[mover]
        wm.append(obj(f"Windmill{i+1}", pos=[x, ground(x, z) - 0.2, z], rot=[0, 160 if x < 0 else 200, 0], comps=[
            {"type": "MeshRenderer", "mesh": "mesh:windmill"},
            {"type": "CapsuleCollider", "center": [0, 5.45, 0], "radius": 2.36, "height": 10.9}], children=[
            obj("Sails", pos=[0, 8.7, -1.95], rot=[-90, 0, 0], comps=[
                {"type": "MeshRenderer", "mesh": "mesh:windmill_sails"},
                {"type": "BoxCollider", "center": [0, 0.22, 0], "size": [9.4, 0.45, 9.4]}, comp])]))
    out.append(obj("Windmills", children=wm))
    # The wind follows the water's flow (the water sets the direction it is rendered with).
    out.append(obj("Wind", pos=[0, 20, -120], comps=[{"type": "WindZoneRot"}]))
    trees = []
    import random
    rnd = random.Random(10 + level)
    n = 0
    while n < 28:
        x, z = rnd.uniform(-200, 200), rnd.uniform(-220, 200)
        if abs(x) < 22 and -215 < z < -120: continue  # keep the runway clear
        h = ground(x, z)
        if h < 1.5: continue
        kind = "tree_pine" if rnd.random() < 0.55 else "tree_round"
        col = {"type": "CapsuleCollider", "center": [0, 2.5, 0], "radius": 1.3, "height": 5} if kind == "tree_pine" else \
              {"type": "CapsuleCollider", "center": [0, 2.25, 0], "radius": 1.55, "height": 4.5}
        s = round(rnd.uniform(0.9, 1.5), 2)
        trees.append(obj(f"Tree{n+1}", layer=OBSTACLES, pos=[x, h - 0.2, z], rot=[0, round(rnd.uniform(0, 360)), 0], scale=[s, s, s],
                         comps=[{"type": "MeshRenderer", "mesh": f"mesh:{kind}"}, col]))
        n += 1
    out.append(obj("Trees", children=trees))
    rocks = []
    n = 0
    while n < 14:
        x, z = rnd.uniform(-230, 230), rnd.uniform(-230, 230)
        if abs(x) < 22 and -215 < z < -120: continue
        h = ground(x, z)
        if h < -1: continue
        s = round(rnd.uniform(1.5, 4), 2)
        # the first rock shape is collided with as drawn; the others are round enough for a sphere
        col = {"type": "MeshCollider", "mesh": "mesh:rock_0"} if n % 4 == 0 else {"type": "SphereCollider", "radius": 0.9}
        rocks.append(obj(f"Rock{n+1}", layer=OBSTACLES, pos=[x, h + 0.3 * s, z], rot=[0, round(rnd.uniform(0, 360)), 0], scale=[s, s, s],
                         comps=[{"type": "MeshRenderer", "mesh": f"mesh:rock_{n % 4}"}, col]))
        n += 1
    out.append(obj("Rocks", children=rocks))
    return out

def fuel_gauge(kind):
    """The HUD's fuel gauge: "circle" empties by a clock-face fill, "dial" sweeps a needle over a half disc,
    "rect" is a bar driven by a slider. Each fades in at take-off from its own UI group."""
    G = "/Canvas/Hud/FuelGauge"
    full, low = [0.3, 0.85, 0.35, 0.95], [0.9, 0.22, 0.15, 0.9]
    if kind == "circle":
        radial = {"fillMethod": "Radial360", "fillOrigin": 2, "fillClockwise": True}
        return ui("FuelGauge", anchor=(0, 1), pos=(90, -90), size=(120, 120), comps=[
            {"type": "UIGroup"},
            {"type": "FuelProgressBarCircle", "barFuelFull": f"{G}/BarFull#Image", "barFuelLow": f"{G}/BarLow#Image"}], children=[
            # A clock-face fill from the top: the disc empties the way a round gauge's hand would go.
            ui("BarLow", stretch=True, comps=[{"type": "Image", "shape": "Circle", "color": low, "raycastTarget": False, **radial}]),
            ui("BarFull", stretch=True, comps=[{"type": "Image", "shape": "Circle", "color": full, "raycastTarget": False, **radial}]),
            label("FUEL", None, 26, (1, 1, 1, 1))])
    if kind == "dial":
        # Half discs filled clockwise from the left edge: the upper half, with the needle upright at half a tank.
        half = {"shape": "Circle", "fillMethod": "Radial360", "fillOrigin": 3, "fillClockwise": True, "fillAmount": 0.5, "raycastTarget": False}
        return ui("FuelGauge", anchor=(0, 1), pos=(110, -110), size=(170, 170), comps=[
            {"type": "UIGroup"},
            {"type": "FuelProgressBarDial", "barFuelFull": f"{G}/BarFull#Image", "barFuelLow": f"{G}/BarLow#Image",
             "dialHand": f"{G}/Needle#Image"}], children=[
            ui("BarLow", stretch=True, comps=[dict(half, type="Image", color=low)]),
            ui("BarFull", stretch=True, comps=[dict(half, type="Image", color=full)]),
            ui("Needle", pos=(0, 0), size=(6, 74), pivot=(0.5, 0), comps=[{"type": "Image", "color": [1, 1, 1, 0.95], "raycastTarget": False}]),
            ui("Hub", size=(18, 18), comps=[{"type": "Image", "shape": "Circle", "color": [0.05, 0.1, 0.2, 0.95], "raycastTarget": False}]),
            ui("Label", pos=(0, -26), size=(120, 34), comps=[{"type": "Text", "text": "FUEL", "fontSize": 24, "raycastTarget": False}])])
    # The slider's fill is the full-tank bar; the gauge copies its extent to the low-tank bar under it.
    return ui("FuelGauge", anchor=(0, 1), pos=(175, -55), size=(290, 38), comps=[
        {"type": "UIGroup"},
        {"type": "Slider", "interactable": False, "fillRect": f"{G}/BarFull#RectTransform", "value": 1,
         "onValueChanged": [{"target": f"{G}#FuelProgressBarRect", "call": "HandleSliderValueChanged"}]},
        {"type": "FuelProgressBarRect", "barFuelFull": f"{G}/BarFull#Image", "barFuelLow": f"{G}/BarLow#Image"}], children=[
        ui("Frame", stretch=True, comps=[{"type": "Image", "shape": "RoundedRectangle", "color": [0.05, 0.1, 0.2, 0.6], "raycastTarget": False}]),
        ui("BarLow", stretch=True, comps=[{"type": "Image", "shape": "RoundedRectangle", "color": low, "raycastTarget": False}]),
        ui("BarFull", stretch=True, comps=[{"type": "Image", "shape": "RoundedRectangle", "color": full, "raycastTarget": False}]),
        label("FUEL", None, 24, (1, 1, 1, 1))])

def toggle(name, panel, text, y, group, calls, sound=True):
    """A settings toggle: a wide rounded plate with its label, switched by a tap. At its left a dim ring
    holds the check mark, a bright disc the toggle shows only while it is on."""
    full = f"{panel}/{name}"
    changed = [dict(c) for c in calls]
    if sound: changed.append({"target": f"{full}#ButtonSound", "call": "PlaySound"})
    comps = [{"type": "Image", "color": [0.12, 0.42, 0.72, 0.92], "shape": "RoundedRectangle"},
             {"type": "Toggle", "onValueChanged": changed, "graphic": f"{full}/Box/Checkmark#Image"}]
    if group: comps[1]["group"] = group
    if sound: comps.append({"type": "ButtonSound", "sound": "clip:click"})
    box = ui("Box", anchor=(0, 0.5), pos=(31, 0), size=(34, 34), comps=[
        {"type": "Image", "shape": "Ring", "color": [1, 1, 1, 0.6], "raycastTarget": False}], children=[
        ui("Checkmark", size=(20, 20), comps=[{"type": "Image", "shape": "Circle", "color": [1, 0.8, 0.3, 1], "raycastTarget": False}])])
    # The label keeps clear of the box: the plate right of it, its text centred there.
    text_label = label(text, None, 26)
    text_label["rect"].update(position=[28, 0], size=[-56, 0])
    return ui(name, pos=(0, y), size=(440, 62), comps=comps, children=[box, text_label])

def controls_menu():
    """The controls settings menu, reached from the main menu and the pause panel; both panels show side by side."""
    CM = "/Canvas/ControlsMenu"
    DP, PP = f"{CM}/DesktopPanel", f"{CM}/PhonePanel"
    S = f"{CM}#ControlsSetting"
    def panel(name, x, title, children, comps=()):
        return ui(name, pos=(x, 10), size=(500, 440), comps=[
            {"type": "Image", "color": [0.04, 0.1, 0.2, 0.7], "shape": "RoundedRectangle", "raycastTarget": False},
            {"type": "ToggleGroup"}] + list(comps), children=[
            ui("Header", pos=(0, 180), size=(460, 50), comps=[{"type": "Text", "text": title, "fontSize": 30,
                                                             "color": [1, 0.93, 0.75, 1], "raycastTarget": False}])] + children)
    desktop = panel("DesktopPanel", -270, "KEYBOARD AND MOUSE", [
        toggle("Classic", DP, "CLASSIC: keys roll and pitch", 100, f"{DP}#ToggleGroup", [{"target": S, "call": "OnRollEnabledChanged"}]),
        toggle("Mouse", DP, "MOUSE: the mouse pitches", 25, f"{DP}#ToggleGroup", [{"target": S, "call": "OnMouseEnabledChanged"}]),
        # Casual and touch act through the others of their group switching off.
        toggle("Casual", DP, "CASUAL: no roll", -50, f"{DP}#ToggleGroup", []),
        # Both inverse-pitch toggles show the one setting: each mirrors itself on the other.
        toggle("InversePitch", DP, "INVERT PITCH", -160, None, [{"target": S, "call": "OnInversePitchChanged"},
                                                                {"target": f"{PP}/InversePitch#Toggle", "call": "SetIsOnWithoutNotify"}])])
    # Mobile content, switched on by its input mode when the menu first opens.
    phone_children = [
        toggle("Touch", PP, "TOUCH JOYSTICK", 100, f"{PP}#ToggleGroup", []),
        toggle("Tilt", PP, "TILT THE DEVICE", 25, f"{PP}#ToggleGroup", [{"target": S, "call": "OnTiltEnabledChanged"}]),
        toggle("InversePitch", PP, "INVERT PITCH", -160, None, [{"target": S, "call": "OnInversePitchChanged"},
                                                                {"target": f"{DP}/InversePitch#Toggle", "call": "SetIsOnWithoutNotify"}])]
    for c in phone_children: c["active"] = False
    phone = panel("PhonePanel", 270, "PHONE", phone_children,
                  comps=[{"type": "MobileInputDependentContent", "_inputMode": "MobileInput", "_childrenOfThisObject": True}])
    back = button("Back", CM, "BACK", (0, -285), (300, 70), [{"target": f"{CM}/Back#BackButton", "call": "Activate"}],
                  color=(0.95, 0.55, 0.15, 0.95), extra=[
                      {"type": "CrossFadeUIGroups", "fromGroup": f"{CM}#UIGroup", "toGroup": "/Canvas/MainMenu#UIGroup", "speed": 2},
                      {"type": "BackButton", "mainMenu": "/Canvas/MainMenu#UIGroup", "pauseMenu": "/Canvas/PausePanel#UIGroup"}])
    return ui("ControlsMenu", stretch=True, active=False, comps=[
        {"type": "UIGroup", "alpha": 0},
        {"type": "Image", "color": [0.02, 0.05, 0.1, 0.75]},
        {"type": "ControlsSetting", "classicControls": f"{DP}/Classic#Toggle", "mouseControls": f"{DP}/Mouse#Toggle",
         "casualControls": f"{DP}/Casual#Toggle", "inversePitchStandalone": f"{DP}/InversePitch#Toggle",
         "touchControls": f"{PP}/Touch#Toggle", "tiltControls": f"{PP}/Tilt#Toggle", "inversePitchMobile": f"{PP}/InversePitch#Toggle"},
        {"type": "PlatformDependentActivator", "standalone": DP, "mobile": PP}], children=[
        ui("Title", pos=(0, 290), size=(600, 80), comps=[{"type": "Text", "text": "CONTROLS", "fontSize": 60, "raycastTarget": False}]),
        desktop, phone, back])

def touch_controls():
    """What a phone player touches: the joystick's area is invisible and its base and handle appear only
    under a finger (or the mouse). Shown after take-off: the joystick while tilt steering is off, the
    pitch stick (tilt banks, the thumb climbs and dives) while it is on."""
    J = "/Canvas/TouchControls/JoystickArea/Joystick"
    P = "/Canvas/TouchControls/PitchStick"
    return ui("TouchControls", stretch=True, active=False, children=[
        ui("JoystickArea", stretch=True, children=[
            ui("Joystick", anchor=(0, 0), pos=(300, 230), size=(560, 420), comps=[
                {"type": "Image", "color": [1, 1, 1, 0]},
                # Dragging up pushes the stick forward: nose down, as W and the game controller's stick do.
                {"type": "AirplaneTouchControl", "horizontalAxisName": "Roll", "verticalAxisName": "Pitch", "Ysensitivity": -1,
                 "maxHandleDistance": 70, "baseImage": f"{J}/Base#Image", "handleImage": f"{J}/Base/Handle#Image"}], children=[
                ui("Base", size=(170, 170), comps=[{"type": "Image", "shape": "Circle", "color": [1, 1, 1, 0.22], "enabled": False, "raycastTarget": False}], children=[
                    # A child of the base, so its position is measured from the base's centre.
                    ui("Handle", size=(76, 76), comps=[{"type": "Image", "shape": "Circle", "color": [1, 1, 1, 0.6], "enabled": False, "raycastTarget": False}])])])]),
        # Under the left thumb, away from the pause button: up and down only, the same sense as the
        # joystick. Both its names are "Pitch", so switching it off takes nothing else away. A faint
        # track shows where it is; the handle appears under the thumb.
        ui("PitchStick", anchor=(0, 0), pos=(150, 260), size=(240, 420), active=False, comps=[
            {"type": "Image", "color": [1, 1, 1, 0]},
            {"type": "AirplaneTouchControl", "axesToUse": "OnlyVertical", "horizontalAxisName": "Pitch", "verticalAxisName": "Pitch",
             "Ysensitivity": -1, "maxHandleDistance": 90, "baseImage": f"{P}/Base#Image", "handleImage": f"{P}/Base/Handle#Image"}], children=[
            ui("Track", size=(56, 240), comps=[{"type": "Image", "shape": "RoundedRectangle", "color": [1, 1, 1, 0.12], "raycastTarget": False}]),
            ui("Base", size=(90, 200), comps=[{"type": "Image", "shape": "RoundedRectangle", "color": [1, 1, 1, 0.2], "enabled": False, "raycastTarget": False}], children=[
                ui("Handle", size=(76, 76), comps=[{"type": "Image", "shape": "Circle", "color": [1, 1, 1, 0.6], "enabled": False, "raycastTarget": False}])])]),
    ])

def calibration_popup():
    # Small and out of the way: it also shows on a desktop while tilt steering is on (the first-run setting).
    return ui("CalibrationPopup", anchor=(0.5, 1), pos=(0, -55), size=(520, 46), active=False, comps=[
        {"type": "Image", "color": [0.04, 0.1, 0.2, 0.7], "shape": "RoundedRectangle", "raycastTarget": False}], children=[
        ui("Label", stretch=True, comps=[
            {"type": "Text", "text": "hold the device as you like to fly: calibrating tilt", "fontSize": 22, "raycastTarget": False},
            {"type": "FlickeringTEXT"}])])

GOAL = "Fly through every glowing sphere before the fuel runs out."
INSTRUCTIONS = {
    "keys": GOAL + "\nArrows or WASD steer, Q/E yaw, Space brakes, Esc pauses.",
    "mouse": GOAL + "\nThe mouse pitches, A/D roll, Q/E yaw, Space brakes, Esc pauses.",
    "touch": GOAL + "\nDrag anywhere on the left to steer; II pauses.",
    "tilt": GOAL + "\nTilt to bank, slide the stick at the left to climb or dive; II pauses.",
}
HINTS = {"keys": "press PLAY or Return to take off", "touch": "tap PLAY to take off"}

def toast():
    """A short word over the game (a reset's reason, a locked level), faded in and out in real time."""
    return ui("Toast", anchor=(0.5, 1), pos=(0, -150), size=(460, 64), comps=[
        {"type": "UIGroup", "alpha": 0, "interactable": False, "blocksRaycasts": False},
        {"type": "Image", "color": [0.04, 0.1, 0.2, 0.7], "shape": "RoundedRectangle", "raycastTarget": False},
        {"type": "Toast"}], children=[label("", None, 34, (1, 0.93, 0.75, 1))])

def level_cleared():
    # Above the middle, where the aeroplane flies on in the slow motion.
    return ui("LevelCleared", pos=(0, 170), size=(620, 250), active=False, comps=[
        {"type": "UIGroup", "alpha": 0, "interactable": False, "blocksRaycasts": False},
        {"type": "Image", "color": [0.04, 0.1, 0.2, 0.72], "shape": "RoundedRectangle", "raycastTarget": False}], children=[
        ui("Title", pos=(0, 62), size=(600, 90), comps=[{"type": "Text", "text": "LEVEL CLEARED", "fontSize": 64,
                                                      "color": [1, 0.93, 0.75, 1], "raycastTarget": False}]),
        ui("Time", pos=(0, -18), size=(600, 50), comps=[{"type": "Text", "text": "", "fontSize": 40, "raycastTarget": False}]),
        ui("Best", pos=(0, -78), size=(600, 44), comps=[{"type": "Text", "text": "", "fontSize": 30,
                                                      "color": [0.4, 0.95, 1, 1], "raycastTarget": False}])])

def sound_button(name, panel, text, x, call, sound_on):
    """One of the pause panel's two sound buttons: a bright dot at its left, as the settings toggles
    have, shows on the one whose setting holds."""
    b = button(name, panel, text, (x, -115), (150, 64), [{"target": f"{panel}/{name}#SoundButton", "call": call}], font=24,
               extra=[{"type": "SoundButton"}])
    b["children"][0]["rect"].update(position=[10, 0], size=[-20, 0])
    b["children"].append(ui("Mark", anchor=(0, 0.5), pos=(16, 0), size=(14, 14), comps=[
        {"type": "Image", "shape": "Circle", "color": [1, 0.8, 0.3, 1], "raycastTarget": False},
        {"type": "SoundStateMark", "soundOn": sound_on}]))
    return b

def canvas(gauge="circle", free_revive=False):
    C = "/Canvas"
    MM = f"{C}/MainMenu"
    menu = ui("MainMenu", stretch=True, comps=[
        {"type": "UIGroup"},
        {"type": "MenuFadeInController", "mainMenu": MM, "playButton": f"{MM}/Play#UIGroup", "controlsButton": f"{MM}/Controls#UIGroup",
         "gameLogoImage": f"{MM}/Logo#Image", "instructionsImage": f"{MM}/Instructions#Image"},
        {"type": "MenuFadeOutController", "playButton": f"{MM}/Play#UIGroup", "controlsButton": f"{MM}/Controls#UIGroup",
         "gameLogoImage": f"{MM}/Logo#Image", "instructionsImage": f"{MM}/Instructions#Image"},
        # The hint under the instructions pulses gently while the menu waits.
        {"type": "AlphaFlashingText", "textList": [{"text": f"{MM}/Instructions/Hint#Text", "minAlpha": 0.35, "maxAlpha": 1.0, "timerAlpha": 1.2}]}], children=[
        ui("Logo", pos=(0, 190), size=(640, 170), comps=[{"type": "Image", "color": [0.04, 0.1, 0.2, 0.55], "shape": "RoundedRectangle", "raycastTarget": False}],
           children=[label("ZEPHRA", None, 120, (1, 0.93, 0.75, 1))]),
        # Return (or the game controller's A) presses play as well.
        button("Play", MM, "PLAY", (0, -20), (300, 90), [{"target": "/Level#UIEventsPublisher", "call": "PublishPlay"}],
               color=(0.95, 0.55, 0.15, 0.95), font=44, group=True, extra=[{"type": "KeyButton", "keys": ["Return"], "axis": ["Submit"]}]),
        button("Controls", MM, "CONTROLS", (0, -125), (300, 64), [{"target": f"{C}/Fades/MenuToControls#CrossFadeUIGroups", "call": "Activate"}],
               group=True, font=28),
        # The menu fades the panel in once PLAY answers; its lines follow it, in the words of the controls in use.
        ui("Instructions", pos=(0, -250), size=(800, 110), comps=[{"type": "Image", "color": [0.04, 0.1, 0.2, 0.5], "shape": "RoundedRectangle", "raycastTarget": False},
            {"type": "MenuInstructions", "panel": f"{MM}/Instructions#Image", "text": f"{MM}/Instructions/Text#Text", "hint": f"{MM}/Instructions/Hint#Text",
             "keysText": INSTRUCTIONS["keys"], "mouseText": INSTRUCTIONS["mouse"], "touchText": INSTRUCTIONS["touch"], "tiltText": INSTRUCTIONS["tilt"],
             "keysHint": HINTS["keys"], "touchHint": HINTS["touch"]}],
           children=[
               ui("Text", anchor=(0.5, 1), pos=(0, -34), size=(780, 60), comps=[{"type": "Text", "text": INSTRUCTIONS["keys"],
                   "fontSize": 24, "raycastTarget": False, "enabled": False}]),
               ui("Hint", anchor=(0.5, 0), pos=(0, 20), size=(780, 30), comps=[{"type": "Text", "text": HINTS["keys"], "fontSize": 22,
                                                                               "color": [1, 0.93, 0.75, 1], "raycastTarget": False, "enabled": False}])]),
    ])
    hud = ui("Hud", stretch=True, children=[
        fuel_gauge(gauge),
        # The sphere icon stands between the two counts ("3 (o) 10"): the tracker writes bare numbers and
        # fades the three in together with the first sphere, so nothing hangs there alone before.
        ui("PickupsCurrent", anchor=(1, 1), pos=(-262, -60), size=(70, 48), comps=[
            {"type": "Text", "text": "0", "fontSize": 40, "alignment": "MiddleRight", "raycastTarget": False, "enabled": False}]),
        ui("PickupIcon", anchor=(1, 1), pos=(-194, -60), size=(32, 32), comps=[
            {"type": "Image", "shape": "Circle", "color": [0.4, 0.95, 1, 1], "raycastTarget": False, "enabled": False}]),
        ui("PickupsTotal", anchor=(1, 1), pos=(-126, -60), size=(70, 48), comps=[
            {"type": "Text", "text": "0", "fontSize": 40, "alignment": "MiddleLeft", "raycastTarget": False, "enabled": False}]),
    ])
    # Shown from take-off on (see ActivateOnTakeOff on /Level); before that Esc pauses.
    pause_btn = ui("PauseButton", anchor=(1, 1), pos=(-60, -60), size=(72, 72), active=False, comps=[
        {"type": "Image", "shape": "Circle", "color": [0.05, 0.1, 0.2, 0.6]},
        {"type": "Button", "onClick": [{"target": f"{C}/PauseButton#PauseButton", "call": "OnClick"},
                                       {"target": f"{C}/PauseButton#ButtonSound", "call": "PlaySound"}]},
        {"type": "ButtonSound", "sound": "clip:click"},
        {"type": "PauseButton"}], children=[label("II", None, 34)])
    PP = f"{C}/PausePanel"
    pause = ui("PausePanel", stretch=True, active=False, comps=[{"type": "UIGroup"}, {"type": "Image", "color": [0.02, 0.05, 0.1, 0.6]}], children=[
        ui("Title", pos=(0, 250), size=(600, 90), comps=[{"type": "Text", "text": "PAUSED", "fontSize": 72, "raycastTarget": False}]),
        button("Resume", PP, "RESUME", (0, 140), (320, 70), [{"target": "#PauseController", "call": "Unpause"}], color=(0.95, 0.55, 0.15, 0.95)),
        button("Restart", PP, "RESTART", (0, 55), (320, 70), [{"target": f"{PP}/Restart#RestartLevelButton", "call": "Restart"}],
               extra=[{"type": "RestartLevelButton"}]),
        button("Controls", PP, "CONTROLS", (0, -30), (320, 70), [{"target": f"{C}/Fades/PauseToControls#CrossFadeUIGroups", "call": "Activate"}]),
        sound_button("SoundOff", PP, "SOUND OFF", -85, "TurnOff", False),
        sound_button("SoundOn", PP, "SOUND ON", 85, "TurnOn", True),
        button("Exit", PP, "EXIT", (0, -200), (320, 70), [{"target": f"{PP}/Exit#ExitButton", "call": "Activate"}],
               color=(0.55, 0.15, 0.15, 0.92), extra=[{"type": "ExitButton"}]),
    ])
    FM = f"{C}/FailMenu"
    # While the rewarded ad loads and shows, nothing under it answers a tap.
    fail = ui("FailMenu", stretch=True, active=False, comps=[{"type": "UIGroup", "alpha": 0}, {"type": "Image", "color": [0.1, 0.02, 0.02, 0.55]},
                                                            {"type": "RewardedAdTapGuard"}], children=[
        ui("Title", pos=(0, 180), size=(700, 100), comps=[{"type": "Text", "text": "OUT OF FUEL", "fontSize": 72, "raycastTarget": False}]),
        button("Revive", FM, "REVIVE" if free_revive else "REVIVE  (watch an ad)", (0, 40), (420, 84), [{"target": "/Level#RevivePermissionProvider", "call": "RequestRevive"}],
               color=(0.2, 0.7, 0.35, 0.95), font=30),
        button("Restart", FM, "RESTART", (0, -70), (320, 74), [{"target": f"{FM}/Restart#RestartLevelButton", "call": "Restart"}],
               extra=[{"type": "RestartLevelButton"}]),
        button("Exit", FM, "EXIT", (0, -165), (320, 74), [{"target": f"{FM}/Exit#ExitButton", "call": "Activate"}],
               color=(0.55, 0.15, 0.15, 0.92), extra=[{"type": "ExitButton"}]),
    ])
    # Hosts of the two cross-fades into the settings: they stay active while the menus they fade come and go.
    fades = ui("Fades", stretch=True, comps=[{"type": "Fader"}], children=[
        ui("MenuToControls", stretch=True, comps=[{"type": "CrossFadeUIGroups", "fromGroup": f"{MM}#UIGroup", "toGroup": f"{C}/ControlsMenu#UIGroup", "speed": 2}]),
        ui("PauseToControls", stretch=True, comps=[{"type": "CrossFadeUIGroups", "fromGroup": f"{PP}#UIGroup", "toGroup": f"{C}/ControlsMenu#UIGroup", "speed": 2}])])
    # Drawn (and hit) in this order: the invisible joystick area lies under everything else.
    return ui("Canvas", stretch=True, comps=[{"type": "Canvas"}], children=[
        touch_controls(), hud, calibration_popup(), toast(), level_cleared(), pause_btn, menu, pause, fail, controls_menu(), fades])


ROUTE1 = [(0, 22, -80), (0, 30, 0), (20, 38, 80), (60, 36, 160), (150, 34, 170), (200, 30, 80), (190, 32, -20),
          (130, 42, -100), (40, 32, -140), (-80, 45, -60)]

ROUTE2 = [(25, 18, -95), (-10, 40, -10), (20, 40, 70), (-40, 40, 150), (-110, 40, 120), (-180, 36, 60), (-200, 34, -20),
          (-150, 52, -80), (-70, 42, -40), (20, 50, -40), (100, 40, 10), (170, 32, 60), (150, 32, 150), (60, 34, 190)]

ROUTE3 = [(0, 24, -90), (30, 34, -30), (110, 60, -20), (170, 32, 40), (150, 32, 130), (80, 32, 160), (20, 50, 220),
          (-60, 34, 190), (-130, 50, 140), (-100, 54, 70), (-170, 44, 20), (-200, 40, -60), (-150, 50, -140),
          (-80, 40, -110), (-40, 40, -30), (10, 40, 60), (80, 46, 60), (20, 44, 130)]

FUEL = {1: (1.8, 0.11), 2: (3.0, 0.21), 3: (1.5, 0.06)}

def check_route(n, route, lo=12, hi=35):
    """Prints each sphere's clearance over the ground (or the sea), and the lowest clearance on the leg
    to it, sampled every 5 m at the height of the two ends; flags what falls outside lo..hi."""
    hs = heights(n, [(x, z) for x, _, z in route])
    prev = (0, 12, -140)  # just off the runway's end
    for (x, y, z), h in zip(route, hs):
        steps = max(1, int(math.dist((prev[0], prev[2]), (x, z)) / 5))
        pts = [(prev[0] + (x - prev[0]) * i / steps, prev[1] + (y - prev[1]) * i / steps, prev[2] + (z - prev[2]) * i / steps)
               for i in range(1, steps + 1)]
        leg = min(py - max(g, 0) for (_, py, _), g in zip(pts, heights(n, [(px, pz) for px, _, pz in pts])))
        c = y - max(h, 0)
        flag = "" if lo <= c <= hi and leg >= 6 else "   <-- check"
        print(f"  level{n} sphere ({x},{y},{z}) ground {h:.1f} clearance {c:.1f} leg min {leg:.1f}{flag}", file=sys.stderr)
        prev = (x, y, z)

def level(n, name, route, fuel, gauge="circle", free_revive=False):
    check_route(n, route)
    spheres = [sphere(f"Sphere{i+1:02d}", "/Pickups", p) for i, p in enumerate(route)]
    # one flock circles near the fourth sphere; the fifth sphere sits under another flock's master
    under = route[4]
    flocks = obj("Flocks", children=[
        flock("FlockNorth", [route[3][0] - 30, route[3][1] + 12, route[3][2] + 10], 14),
        flock("FlockEast", list(under), 10, child=None),
        flock("FlockWest", [-150, 35, 40], 12)])
    # move sphere 5 under FlockEast
    s5 = spheres.pop(4)
    s5["transform"]["position"] = [0, 0, 0]
    s5_path = "/Flocks/FlockEast/" + s5["name"]
    for c in s5["components"]:
        if c["type"] == "PickupSphere":
            c["sphere"], c["ring1"], c["ring2"] = s5_path + "/Body", s5_path + "/Ring1", s5_path + "/Ring2"
    flocks["children"][1]["children"] = [s5]
    objects = terrain_objects(n) + [airplane(), camera_rig(), level_object(fuel, free_revive), mobile_input()] + \
        audio_objects() + [obj("Pickups", children=spheres), flocks, bounds()] + scenery(n) + [canvas(gauge, free_revive)]
    return {"name": name, "templates": {"Bird": bird_template()}, "objects": objects}

def the_end():
    C = "/Canvas"
    return {"name": "TheEnd", "objects": [
        obj("Camera", tag="MainCamera", pos=[120, 150, -470], rot=[18, -12, 0], comps=[
            {"type": "Camera", "fieldOfView": 55, "nearClip": 0.5, "farClip": 2500},
            {"type": "AudioListener"}]),
        obj("Sun", rot=[40, 30, 0], comps=[{"type": "Light", "lightType": "Directional", "color": [1, 0.93, 0.8, 1], "intensity": 1.0}]),
        obj("Environment", comps=[{"type": "RenderEnvironment", "fogStart": 300, "fogEnd": 2200}]),
        obj("Water", comps=[{"type": "WaterSurface", "size": [6000, 6000], "resolution": 128}]),
        obj("Terrain", pos=[-320, -12, -320], comps=[{"type": "MeshRenderer", "mesh": "mesh:terrain_level3"}]),
        obj("Music", comps=[{"type": "AudioSource", "clip": "clip:menu_theme", "loop": True, "playOnCreate": True}]),
        obj("SoundFX", comps=[{"type": "AudioSource", "playOnCreate": False}]),
        # Childless, so it labels and locks no buttons: it only lends its scene loading to the button.
        obj("SceneLoader", comps=[{"type": "LevelManager"}]),
        # The interstitial loads while the message shows and is shown on the way back to the selection.
        obj("Ads", comps=[{"type": "Admobinterstitial"}]),
        ui("Canvas", stretch=True, comps=[{"type": "Canvas"}], children=[
            ui("Title", pos=(0, 90), size=(900, 140), comps=[
                {"type": "Text", "text": "All levels cleared!", "fontSize": 84, "color": [1, 0.93, 0.75, 1], "raycastTarget": False}]),
            button("Home", C, "LEVEL SELECTION", (0, -60), (360, 84), [{"target": "/Ads#Admobinterstitial", "call": "GameOver"},
                                                             {"target": "/SceneLoader#LevelManager", "call": "Loadlevel", "arg": 0}],
                   color=(0.95, 0.55, 0.15, 0.95), font=32),
        ])]}

def write(path, data, header):
    with open(path, "w") as f:
        f.write(header + "\n")
        text = json.dumps(data, indent=1)
        text = re.sub(r"\[\s*([-0-9.eE,\s]+?)\s*\]", lambda m: "[" + ", ".join(v.strip() for v in m.group(1).split(",")) + "]", text)
        text = re.sub(r"\{\s*(\"type\": \"[A-Za-z]+\")\s*\}", r"{\1}", text)
        f.write(text)
        f.write("\n")

if __name__ == "__main__":
    out = sys.argv[1]
    # Fuel per level (burn rate, pickup): a clean flight dips to about half a tank and is never
    # overfilled, so the gauge, the low-fuel warning and the revive matter to a slower pilot. Level 2
    # burns fastest and pays back most; level 3's route is the longest, with the leanest spheres.
    write(f"{out}/level1.json", level(1, "Level1", ROUTE1, FUEL[1]), "// Level 1: the gentle island, ten spheres on a wide loop round the hills.")
    write(f"{out}/level2.json", level(2, "Level2", ROUTE2, FUEL[2], gauge="dial", free_revive=True),
          "// Level 2: the hillier island, fourteen spheres on a figure round both ridges; fuel burns fastest.")
    write(f"{out}/level3.json", level(3, "Level3", ROUTE3, FUEL[3], gauge="rect"),
          "// Level 3: the high island, eighteen spheres over and between its peaks; the longest flight, with the leanest pickups.")
    write(f"{out}/the_end.json", the_end(), "// The closing scene: shown once the last level is cleared, with the way back to the level selection.")
