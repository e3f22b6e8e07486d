// Korrel K-17 GT: suspension model (written by tools/vehiclefiles)
// The car's own axes: x to the left, y up, z to the rear; metres, kg, kg m^2.
// The car rests with its wheel centres one tyre radius above y = 0, on the
// definition's tracks and wheelbase.

[BODY]
name=body mass=1059 inertia=(1480,1610,445)
pos=(0,0.345,0)

// The fuel tank and the driver's head: free bodies the car's physics holds.
[BODY]
name=fuel_tank mass=10 inertia=(0.5,0.5,0.5)
pos=(0,0.595,0.35)

[BODY]
name=driver_head mass=6 inertia=(0.035,0.03,0.035)
pos=(0,0.965,0.15)

[BODY]
name=fl_spindle mass=15 inertia=(0.3,0.25,0.3)
pos=(0.71,0.326,-1.325)

[BODY]
name=fl_wheel mass=20 inertia=(1,0.6,0.6)
pos=(0.81,0.326,-1.325)

[JOINT&HINGE]
name=fl_hub posbody=fl_wheel negbody=fl_spindle
pos=fl_wheel axis=(1,0,0)

[BAR]
name=fl_fore_upper posbody=fl_spindle negbody=body
pos=(0.67,0.526,-1.325) neg=(0.35,0.486,-1.545)

[BAR]
name=fl_aft_upper posbody=fl_spindle negbody=body
pos=(0.67,0.526,-1.325) neg=(0.35,0.486,-1.105)

[BAR]
name=fl_fore_lower posbody=fl_spindle negbody=body
pos=(0.73,0.146,-1.325) neg=(0.27,0.166,-1.585)

[BAR]
name=fl_aft_lower posbody=fl_spindle negbody=body
pos=(0.73,0.146,-1.325) neg=(0.27,0.166,-1.065)

[BAR]
name=fl_steering posbody=fl_spindle negbody=body
pos=(0.71,0.306,-1.175) neg=(0.29,0.306,-1.175)

[BODY]
name=fr_spindle mass=15 inertia=(0.3,0.25,0.3)
pos=(-0.71,0.326,-1.325)

[BODY]
name=fr_wheel mass=20 inertia=(1,0.6,0.6)
pos=(-0.81,0.326,-1.325)

[JOINT&HINGE]
name=fr_hub posbody=fr_wheel negbody=fr_spindle
pos=fr_wheel axis=(1,0,0)

[BAR]
name=fr_fore_upper posbody=fr_spindle negbody=body
pos=(-0.67,0.526,-1.325) neg=(-0.35,0.486,-1.545)

[BAR]
name=fr_aft_upper posbody=fr_spindle negbody=body
pos=(-0.67,0.526,-1.325) neg=(-0.35,0.486,-1.105)

[BAR]
name=fr_fore_lower posbody=fr_spindle negbody=body
pos=(-0.73,0.146,-1.325) neg=(-0.27,0.166,-1.585)

[BAR]
name=fr_aft_lower posbody=fr_spindle negbody=body
pos=(-0.73,0.146,-1.325) neg=(-0.27,0.166,-1.065)

[BAR]
name=fr_steering posbody=fr_spindle negbody=body
pos=(-0.71,0.306,-1.175) neg=(-0.29,0.306,-1.175)

[BODY]
name=rl_spindle mass=15 inertia=(0.3,0.25,0.3)
pos=(0.7,0.338,1.325)

[BODY]
name=rl_wheel mass=20 inertia=(1,0.6,0.6)
pos=(0.8,0.338,1.325)

[JOINT&HINGE]
name=rl_hub posbody=rl_wheel negbody=rl_spindle
pos=rl_wheel axis=(1,0,0)

[BAR]
name=rl_fore_upper posbody=rl_spindle negbody=body
pos=(0.66,0.538,1.325) neg=(0.34,0.498,1.105)

[BAR]
name=rl_aft_upper posbody=rl_spindle negbody=body
pos=(0.66,0.538,1.325) neg=(0.34,0.498,1.545)

[BAR]
name=rl_fore_lower posbody=rl_spindle negbody=body
pos=(0.72,0.158,1.325) neg=(0.26,0.178,1.065)

[BAR]
name=rl_aft_lower posbody=rl_spindle negbody=body
pos=(0.72,0.158,1.325) neg=(0.26,0.178,1.585)

[BAR]
name=rl_toe_link posbody=rl_spindle negbody=body
pos=(0.7,0.318,1.475) neg=(0.28,0.318,1.475)

[BODY]
name=rr_spindle mass=15 inertia=(0.3,0.25,0.3)
pos=(-0.7,0.338,1.325)

[BODY]
name=rr_wheel mass=20 inertia=(1,0.6,0.6)
pos=(-0.8,0.338,1.325)

[JOINT&HINGE]
name=rr_hub posbody=rr_wheel negbody=rr_spindle
pos=rr_wheel axis=(1,0,0)

[BAR]
name=rr_fore_upper posbody=rr_spindle negbody=body
pos=(-0.66,0.538,1.325) neg=(-0.34,0.498,1.105)

[BAR]
name=rr_aft_upper posbody=rr_spindle negbody=body
pos=(-0.66,0.538,1.325) neg=(-0.34,0.498,1.545)

[BAR]
name=rr_fore_lower posbody=rr_spindle negbody=body
pos=(-0.72,0.158,1.325) neg=(-0.26,0.178,1.065)

[BAR]
name=rr_aft_lower posbody=rr_spindle negbody=body
pos=(-0.72,0.158,1.325) neg=(-0.26,0.178,1.585)

[BAR]
name=rr_toe_link posbody=rr_spindle negbody=body
pos=(-0.7,0.318,1.475) neg=(-0.28,0.318,1.475)

