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

def ui(name, anchor=(0.5, 0.5), pos=(0, 0), size=(100, 40), comps=None, children=None, stretch=False, **kw):
    o = {"name": name}
    o.update(kw)
    if stretch:
        o["rect"] = {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "position": [0, 0], "size": [0, 0]}
    else:
        o["rect"] = {"anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": [0.5, 0.5], "position": list(pos), "size": list(size)}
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

def terrain_objects(level):
    return [
        obj("Sun", rot=[40, 30, 0], comps=[{"type": "Light", "lightType": "Directional", "color": [1, 0.93, 0.8, 1], "intensity": 1.0}]),
        obj("Fill", rot=[30, -140, 0], comps=[{"type": "Light", "lightType": "Directional", "color": [0.75, 0.82, 1, 1], "intensity": 0.35}]),
        obj("Environment", comps=[{"type": "RenderEnvironment", "fogStart": 300, "fogEnd": 2200}, {"type": "FrameRate"}]),
        obj("Water", comps=[{"type": "WaterSurface", "size": [2400, 2400], "resolution": 128}]),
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
        {"type": "AeroplaneController"},
        {"type": "AirplaneUserControl", "enabled": False},
        {"type": "TakeOffPublisher"},
        {"type": "AudioSource", "clip": "clip:engine_hum", "loop": True, "playOnCreate": True, "volume": 0.5},
        {"type": "CrashController", "crash": "clip:crash", "hit": "clip:hit"},
        {"type": "LevelBroundsTracker", "levelBoundsTag": "LevelBounds", "resetSound": "clip:reset"},
        {"type": "AirplaneTrails", "trailsContainer": "/Airplane/Trails"},
        {"type": "ObjectResetter"},
        {"type": "SimplePropellerAnimator", "propellerModel": "/Airplane/Propeller", "maxRpm": 2000, "rotateAroundX": False},
    ], children=[
        obj("Propeller", pos=[0, 0.02, 1.72], rot=[90, 0, 0], comps=[{"type": "MeshRenderer", "mesh": "mesh:propeller"}]),
        obj("Trails", children=[
            obj("TrailLeft", pos=[-2.95, -0.08, -0.15], comps=[{"type": "TrailRenderer", "time": 1.2, "startWidth": 0.25, "endWidth": 0,
                "startColor": [1, 1, 1, 0.7], "endColor": [1, 1, 1, 0], "emitting": False}]),
            obj("TrailRight", pos=[2.95, -0.08, -0.15], comps=[{"type": "TrailRenderer", "time": 1.2, "startWidth": 0.25, "endWidth": 0,
                "startColor": [1, 1, 1, 0.7], "endColor": [1, 1, 1, 0], "emitting": False}])]),
    ])

def camera_rig():
    return obj("CameraRig", pos=[0, DECK_TOP + 0.97, START_Z], comps=[
        {"type": "FollowCameraRig", "target": "/Airplane", "turnSpeed": 0, "moveSpeed": 3}], children=[
        obj("Pivot", pos=[-7, 2.2, 9], rot=[0, 150, 0], children=[
            obj("MainCamera", tag="MainCamera", rot=[8, 0, 0], comps=[
                {"type": "Camera", "fieldOfView": 60, "nearClip": 0.3, "farClip": 2500},
                {"type": "AudioListener"},
                {"type": "Bloom", "threshold": 0.85, "intensity": 0.5},
                {"type": "ColorCorrection", "saturation": 0},
                {"type": "FilmNoise", "enabled": False},
                {"type": "RGBSplitEffect"},
                {"type": "FOVController"},
                {"type": "SaturationController"}])])])

def level_object(fuel_rate):
    return obj("Level", comps=[
        {"type": "UIEventsPublisher"},
        {"type": "StartLevelController", "cameraPivotFinalPosition": [0, 4.5, -14]},
        {"type": "PauseController", "enabled": False, "pausePanelObject": "/Canvas/PausePanel"},
        {"type": "FuelController", "consumptionRate": fuel_rate},
        {"type": "OfflineRewardedAdsProvider"},
        {"type": "RevivePermissionProvider", "adsProvider": "/Level#OfflineRewardedAdsProvider"},
        {"type": "LevelFailController", "levelFailMenu": "/Canvas/FailMenu#UIGroup"},
        {"type": "GameProgressTracker"},
        {"type": "LevelCompleteController"},
        {"type": "MusicController", "menu": "/Music/Menu#AudioSource", "gameplay": "/Music/Gameplay#AudioSource"},
        {"type": "SfxController", "audioSource": "/SoundFX#AudioSource", "lowFuelSound": "clip:low_fuel",
         "levelFailSound": "clip:level_fail", "userRevivedSound": "clip:revive"}])

def audio_objects():
    return [
        obj("Music", children=[
            obj("Menu", comps=[{"type": "AudioSource", "clip": "clip:menu_theme", "loop": True, "playOnCreate": False}]),
            obj("Gameplay", comps=[{"type": "AudioSource", "clip": "clip:gameplay_theme", "loop": True, "playOnCreate": False}])]),
        obj("SoundFX", comps=[{"type": "AudioSource", "playOnCreate": False}]),
    ]

def sphere(name, parent, pos, scale=7):
    p = f"{parent}/{name}"
    return obj(name, pos=pos, scale=[scale] * 3, comps=[
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.5},
        {"type": "PickupSphere", "sphere": f"{p}/Body", "ring1": f"{p}/Ring1", "ring2": f"{p}/Ring2", "maxScale": scale * 1.6, "growthSpeed": 0.15},
        {"type": "AudioSource", "clip": "clip:pickup", "playOnCreate": False}], children=[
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

def scenery(level, seed_off=0):
    out = []
    def ground(x, z): return heights(level, [(x, z)])[0]
    # a hamlet by the clearing, a windmill on the rise behind it
    houses = [(-40, -150, 20), (-48, -185, 80), (38, -196, -15), (44, -140, 200)]
    hs = []
    for i, (x, z, r) in enumerate(houses):
        hs.append(obj(f"House{i+1}", pos=[x, ground(x, z) - 0.1, z], rot=[0, r, 0], comps=[
            {"type": "MeshRenderer", "mesh": "mesh:house"},
            {"type": "BoxCollider", "center": [0, 2.4, 0], "size": [4.7, 4.8, 5.6]}]))
    out.append(obj("Houses", children=hs))
    wm = []
    for i, (x, z, mover) in enumerate([(-70, -120, "ObjectRotation"), (60, -110, "RotateProp")]):
        comp = {"type": "ObjectRotation", "Y": 45} if mover == "ObjectRotation" else {"type": "RotateProp", "rotateAng": 1.5}
        wm.append(obj(f"Windmill{i+1}", pos=[x, ground(x, z) - 0.2, z], rot=[0, 160 if x < 0 else 200, 0], comps=[
            {"type": "MeshRenderer", "mesh": "mesh:windmill"},
            {"type": "CapsuleCollider", "center": [0, 5.45, 0], "radius": 2.36, "height": 10.9}], children=[
            obj("Sails", pos=[0, 8.7, -1.95], rot=[-90, 0, 0], comps=[
                {"type": "MeshRenderer", "mesh": "mesh:windmill_sails"},
                {"type": "BoxCollider", "center": [0, 0.22, 0], "size": [9.4, 0.45, 9.4]}, comp])]))
    out.append(obj("Windmills", children=wm))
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
        trees.append(obj(f"Tree{n+1}", pos=[x, h - 0.2, z], rot=[0, round(rnd.uniform(0, 360)), 0], scale=[s, s, s],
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
        rocks.append(obj(f"Rock{n+1}", pos=[x, h + 0.3 * s, z], rot=[0, round(rnd.uniform(0, 360)), 0], scale=[s, s, s],
                         comps=[{"type": "MeshRenderer", "mesh": f"mesh:rock_{n % 4}"}, {"type": "SphereCollider", "radius": 0.9}]))
        n += 1
    out.append(obj("Rocks", children=rocks))
    return out

def canvas(gauge="circle"):
    C = "/Canvas"
    MM = f"{C}/MainMenu"
    menu = ui("MainMenu", stretch=True, comps=[
        {"type": "UIGroup"},
        {"type": "MenuFadeInController", "mainMenu": MM, "playButton": f"{MM}/Play#UIGroup", "controlsButton": f"{MM}/Controls#UIGroup",
         "gameLogoImage": f"{MM}/Logo#Image", "instructionsImage": f"{MM}/Instructions#Image"},
        {"type": "MenuFadeOutController", "playButton": f"{MM}/Play#UIGroup", "controlsButton": f"{MM}/Controls#UIGroup",
         "gameLogoImage": f"{MM}/Logo#Image", "instructionsImage": f"{MM}/Instructions#Image"}], children=[
        ui("Logo", pos=(0, 190), size=(640, 170), comps=[{"type": "Image", "color": [0.04, 0.1, 0.2, 0.55], "shape": "RoundedRectangle", "raycastTarget": False}],
           children=[label("ZEPHRA", None, 120, (1, 0.93, 0.75, 1))]),
        button("Play", MM, "PLAY", (0, -20), (300, 90), [{"target": "/Level#UIEventsPublisher", "call": "PublishPlay"}],
               color=(0.95, 0.55, 0.15, 0.95), font=44, group=True),
        button("Controls", MM, "CONTROLS", (0, -125), (300, 64), [], group=True, font=28),
        ui("Instructions", pos=(0, -245), size=(760, 90), comps=[{"type": "Image", "color": [0.04, 0.1, 0.2, 0.5], "shape": "RoundedRectangle", "raycastTarget": False}],
           children=[label("Fly through every glowing sphere before the fuel runs out.\nArrows or WASD steer, Q/E yaw, Space brakes, Esc pauses.", None, 24)]),
    ])
    hud = ui("Hud", stretch=True, children=[
        ui("FuelGauge", anchor=(0, 1), pos=(90, -90), size=(120, 120), comps=[
            {"type": "UIGroup"},
            {"type": "FuelProgressBarCircle", "barFuelFull": f"{C}/Hud/FuelGauge/BarFull#Image", "barFuelLow": f"{C}/Hud/FuelGauge/BarLow#Image"}], children=[
            ui("BarLow", stretch=True, comps=[{"type": "Image", "shape": "Circle", "color": [0.9, 0.22, 0.15, 0.9], "raycastTarget": False}]),
            ui("BarFull", stretch=True, comps=[{"type": "Image", "shape": "Circle", "color": [0.3, 0.85, 0.35, 0.95], "raycastTarget": False}]),
            label("FUEL", None, 26, (1, 1, 1, 1))]),
        ui("PickupIcon", anchor=(1, 1), pos=(-275, -60), size=(48, 48), comps=[{"type": "Image", "shape": "Circle", "color": [0.4, 0.95, 1, 1], "raycastTarget": False}]),
        # the tracker writes bare numbers into both counters, so the slash is a Text of its own
        ui("PickupsCurrent", anchor=(1, 1), pos=(-215, -60), size=(60, 48), comps=[{"type": "Text", "text": "0", "fontSize": 40, "alignment": "MiddleRight", "raycastTarget": False}]),
        ui("PickupsSeparator", anchor=(1, 1), pos=(-170, -60), size=(30, 48), comps=[{"type": "Text", "text": "/", "fontSize": 40, "alignment": "MiddleCenter", "raycastTarget": False}]),
        ui("PickupsTotal", anchor=(1, 1), pos=(-125, -60), size=(60, 48), comps=[{"type": "Text", "text": "0", "fontSize": 40, "alignment": "MiddleLeft", "raycastTarget": False}]),
    ])
    pause_btn = ui("PauseButton", anchor=(1, 1), pos=(-60, -60), size=(72, 72), comps=[
        {"type": "Image", "shape": "Circle", "color": [0.05, 0.1, 0.2, 0.6]},
        {"type": "Button", "onClick": [{"target": f"{C}/PauseButton#PauseButton", "call": "OnClick"},
                                       {"target": f"{C}/PauseButton#ButtonSound", "call": "PlaySound"}]},
        {"type": "ButtonSound", "sound": "clip:click"},
        {"type": "PauseButton"},
        {"type": "KeyButton", "keys": ["Escape"]}], children=[label("II", None, 34)])
    PP = f"{C}/PausePanel"
    pause = ui("PausePanel", stretch=True, active=False, comps=[{"type": "UIGroup"}, {"type": "Image", "color": [0.02, 0.05, 0.1, 0.6]}], children=[
        ui("Title", pos=(0, 230), size=(600, 90), comps=[{"type": "Text", "text": "PAUSED", "fontSize": 72, "raycastTarget": False}]),
        button("Resume", PP, "RESUME", (0, 110), (320, 74), [{"target": "#PauseController", "call": "Unpause"}], color=(0.95, 0.55, 0.15, 0.95)),
        button("Restart", PP, "RESTART", (0, 20), (320, 74), [{"target": f"{PP}/Restart#RestartLevelButton", "call": "Restart"}],
               extra=[{"type": "RestartLevelButton"}]),
        button("SoundOff", PP, "SOUND OFF", (-85, -70), (150, 64), [{"target": f"{PP}/SoundOff#SoundButton", "call": "TurnOff"}], font=24,
               extra=[{"type": "SoundButton"}]),
        button("SoundOn", PP, "SOUND ON", (85, -70), (150, 64), [{"target": f"{PP}/SoundOn#SoundButton", "call": "TurnOn"}], font=24,
               extra=[{"type": "SoundButton"}]),
        button("Exit", PP, "EXIT", (0, -160), (320, 74), [{"target": f"{PP}/Exit#ExitButton", "call": "Activate"}],
               color=(0.55, 0.15, 0.15, 0.92), extra=[{"type": "ExitButton"}]),
    ])
    FM = f"{C}/FailMenu"
    fail = ui("FailMenu", stretch=True, active=False, comps=[{"type": "UIGroup", "alpha": 0}, {"type": "Image", "color": [0.1, 0.02, 0.02, 0.55]}], children=[
        ui("Title", pos=(0, 180), size=(700, 100), comps=[{"type": "Text", "text": "OUT OF FUEL", "fontSize": 72, "raycastTarget": False}]),
        button("Revive", FM, "REVIVE  (watch an ad)", (0, 40), (420, 84), [{"target": "/Level#RevivePermissionProvider", "call": "RequestRevive"}],
               color=(0.2, 0.7, 0.35, 0.95), font=30),
        button("Restart", FM, "RESTART", (0, -70), (320, 74), [{"target": f"{FM}/Restart#RestartLevelButton", "call": "Restart"}],
               extra=[{"type": "RestartLevelButton"}]),
    ])
    return ui("Canvas", stretch=True, comps=[{"type": "Canvas"}], children=[hud, pause_btn, menu, pause, fail])

ROUTE1 = [(0, 22, -80), (0, 30, 0), (20, 38, 80), (60, 36, 160), (150, 34, 170), (200, 30, 80), (190, 32, -20),
          (130, 42, -100), (40, 32, -140), (-80, 45, -60)]

ROUTE2 = [(25, 18, -95), (-10, 40, -10), (20, 40, 70), (-40, 40, 150), (-110, 40, 120), (-180, 36, 60), (-200, 34, -20),
          (-150, 52, -80), (-70, 42, -40), (20, 50, -40), (100, 40, 10), (170, 32, 60), (150, 32, 150), (60, 34, 190)]

ROUTE3 = [(0, 24, -90), (30, 34, -30), (110, 60, -20), (170, 32, 40), (150, 32, 130), (80, 32, 160), (20, 50, 220),
          (-60, 34, 190), (-130, 50, 140), (-100, 54, 70), (-170, 44, 20), (-200, 40, -60), (-150, 50, -140),
          (-80, 40, -110), (-40, 40, -30), (10, 40, 60), (80, 46, 60), (20, 44, 130)]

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

def level(n, name, route, fuel_rate=None):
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
    objects = terrain_objects(n) + [airplane(), camera_rig(), level_object(fuel_rate or 0.02)] + audio_objects() + \
        [obj("Pickups", children=spheres), flocks, bounds()] + scenery(n) + [canvas()]
    return {"name": name, "templates": {"Bird": bird_template()}, "objects": objects}

def the_end():
    C = "/Canvas"
    return {"name": "TheEnd", "objects": [
        obj("Camera", tag="MainCamera", pos=[120, 150, -470], rot=[18, -12, 0], comps=[
            {"type": "Camera", "fieldOfView": 55, "nearClip": 0.5, "farClip": 2500},
            {"type": "AudioListener"}]),
        obj("Sun", rot=[40, 30, 0], comps=[{"type": "Light", "lightType": "Directional", "color": [1, 0.93, 0.8, 1], "intensity": 1.0}]),
        obj("Environment", comps=[{"type": "RenderEnvironment", "fogStart": 300, "fogEnd": 2200}]),
        obj("Water", comps=[{"type": "WaterSurface", "size": [2400, 2400], "resolution": 128}]),
        obj("Terrain", pos=[-320, -12, -320], comps=[{"type": "MeshRenderer", "mesh": "mesh:terrain_level3"}]),
        obj("Music", comps=[{"type": "AudioSource", "clip": "clip:menu_theme", "loop": True, "playOnCreate": True}]),
        obj("SoundFX", comps=[{"type": "AudioSource", "playOnCreate": False}]),
        # Childless, so it labels and locks no buttons: it only lends its scene loading to the button.
        obj("SceneLoader", comps=[{"type": "LevelManager"}]),
        ui("Canvas", stretch=True, comps=[{"type": "Canvas"}], children=[
            ui("Title", pos=(0, 90), size=(900, 140), comps=[
                {"type": "Text", "text": "All levels cleared!", "fontSize": 84, "color": [1, 0.93, 0.75, 1], "raycastTarget": False}]),
            button("Home", C, "LEVEL SELECTION", (0, -60), (360, 84), [{"target": "/SceneLoader#LevelManager", "call": "Loadlevel", "arg": 0}],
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
    write(f"{out}/level1.json", level(1, "Level1", ROUTE1), "// Level 1: the gentle island, ten spheres on a wide loop round the hills.")
    write(f"{out}/level2.json", level(2, "Level2", ROUTE2, 0.024),
          "// Level 2: the hillier island, fourteen spheres on a figure round both ridges; fuel burns a little faster.")
    write(f"{out}/level3.json", level(3, "Level3", ROUTE3, 0.028),
          "// Level 3: the high island, eighteen spheres over and between its peaks; fuel burns faster still.")
    write(f"{out}/the_end.json", the_end(), "// The closing scene: shown once the last level is cleared, with the way back to the level selection.")
