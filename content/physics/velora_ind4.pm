// Velora sample car: chassis, four uprights and four independently
// suspended wheels. Each upright hangs on five bars from the chassis: an
// upper and a lower wishbone of two bars each and a steering or toe link.
// Axes: x to the left, y up, z forward; metres, kilograms, kg m^2.
// Every point is a world point of the car as placed here, resting with its
// wheel centres at the tyre radius (0.32) above the ground plane y = 0.
// Each wheel turns on its carrier about a joint and a hinge along x.

// The chassis.
[BODY]
name=body mass=1100 inertia=(1500,1650,450)
pos=(0,0.45,0)

// The uprights (wheel carriers).
[BODY]
name=fl_spindle mass=15 inertia=(0.3,0.25,0.3)
pos=(0.7,0.32,1.3)

[BODY]
name=fr_spindle mass=15 inertia=(0.3,0.25,0.3)
pos=(-0.7,0.32,1.3)

[BODY]
name=rl_spindle mass=15 inertia=(0.3,0.25,0.3)
pos=(0.7,0.32,-1.3)

[BODY]
name=rr_spindle mass=15 inertia=(0.3,0.25,0.3)
pos=(-0.7,0.32,-1.3)

// The wheels.
[BODY]
name=fl_wheel mass=20 inertia=(1,0.6,0.6)
pos=(0.8,0.32,1.3)

[BODY]
name=fr_wheel mass=20 inertia=(1,0.6,0.6)
pos=(-0.8,0.32,1.3)

[BODY]
name=rl_wheel mass=20 inertia=(1,0.6,0.6)
pos=(0.8,0.32,-1.3)

[BODY]
name=rr_wheel mass=20 inertia=(1,0.6,0.6)
pos=(-0.8,0.32,-1.3)

// Wheel bearings: a joint at the wheel centre and a hinge about the axle.
[JOINT&HINGE]
name=fl_hub posbody=fl_wheel negbody=fl_spindle
pos=fl_wheel axis=(1,0,0)

[JOINT&HINGE]
name=fr_hub posbody=fr_wheel negbody=fr_spindle
pos=fr_wheel axis=(1,0,0)

[JOINT&HINGE]
name=rl_hub posbody=rl_wheel negbody=rl_spindle
pos=rl_wheel axis=(1,0,0)

[JOINT&HINGE]
name=rr_hub posbody=rr_wheel negbody=rr_spindle
pos=rr_wheel axis=(1,0,0)

// Front left corner: upper wishbone, lower wishbone, steering link.
[BAR]
name=fl_upper_fore posbody=fl_spindle negbody=body
pos=(0.66,0.52,1.3) neg=(0.34,0.48,1.52)

[BAR]
name=fl_upper_aft posbody=fl_spindle negbody=body
pos=(0.66,0.52,1.3) neg=(0.34,0.48,1.08)

[BAR]
name=fl_lower_fore posbody=fl_spindle negbody=body
pos=(0.72,0.14,1.3) neg=(0.26,0.16,1.56)

[BAR]
name=fl_lower_aft posbody=fl_spindle negbody=body
pos=(0.72,0.14,1.3) neg=(0.26,0.16,1.04)

[BAR]
name=fl_steering posbody=fl_spindle negbody=body
pos=(0.7,0.3,1.15) neg=(0.28,0.3,1.15)

// Front right corner.
[BAR]
name=fr_upper_fore posbody=fr_spindle negbody=body
pos=(-0.66,0.52,1.3) neg=(-0.34,0.48,1.52)

[BAR]
name=fr_upper_aft posbody=fr_spindle negbody=body
pos=(-0.66,0.52,1.3) neg=(-0.34,0.48,1.08)

[BAR]
name=fr_lower_fore posbody=fr_spindle negbody=body
pos=(-0.72,0.14,1.3) neg=(-0.26,0.16,1.56)

[BAR]
name=fr_lower_aft posbody=fr_spindle negbody=body
pos=(-0.72,0.14,1.3) neg=(-0.26,0.16,1.04)

[BAR]
name=fr_steering posbody=fr_spindle negbody=body
pos=(-0.7,0.3,1.15) neg=(-0.28,0.3,1.15)

// Rear left corner: the toe link keeps the wheel straight.
[BAR]
name=rl_upper_fore posbody=rl_spindle negbody=body
pos=(0.66,0.52,-1.3) neg=(0.34,0.48,-1.08)

[BAR]
name=rl_upper_aft posbody=rl_spindle negbody=body
pos=(0.66,0.52,-1.3) neg=(0.34,0.48,-1.52)

[BAR]
name=rl_lower_fore posbody=rl_spindle negbody=body
pos=(0.72,0.14,-1.3) neg=(0.26,0.16,-1.04)

[BAR]
name=rl_lower_aft posbody=rl_spindle negbody=body
pos=(0.72,0.14,-1.3) neg=(0.26,0.16,-1.56)

[BAR]
name=rl_toe_link posbody=rl_spindle negbody=body
pos=(0.7,0.3,-1.45) neg=(0.28,0.3,-1.45)

// Rear right corner.
[BAR]
name=rr_upper_fore posbody=rr_spindle negbody=body
pos=(-0.66,0.52,-1.3) neg=(-0.34,0.48,-1.08)

[BAR]
name=rr_upper_aft posbody=rr_spindle negbody=body
pos=(-0.66,0.52,-1.3) neg=(-0.34,0.48,-1.52)

[BAR]
name=rr_lower_fore posbody=rr_spindle negbody=body
pos=(-0.72,0.14,-1.3) neg=(-0.26,0.16,-1.04)

[BAR]
name=rr_lower_aft posbody=rr_spindle negbody=body
pos=(-0.72,0.14,-1.3) neg=(-0.26,0.16,-1.56)

[BAR]
name=rr_toe_link posbody=rr_spindle negbody=body
pos=(-0.7,0.3,-1.45) neg=(-0.28,0.3,-1.45)
