| The system counters as a driver sees them. Init stores _vbclock, _frclock and _hz_200 at
| 0x1000; each play routine first waits for _hz_200 to move on from the value the pass
| before saw (a driver that waits for a counter to change), then stores the three at 0x1010.
        .text
        bra.w   init            | 0: init
        rts                     | 4: exit
        nop
        bra.w   play            | 8: play

init:   move.l  (0x462).w,(0x1000).w
        move.l  (0x466).w,(0x1004).w
        move.l  (0x4BA).w,(0x1008).w
        rts

play:   move.l  (0x1018).w,d0
wait:   cmp.l   (0x4BA).w,d0
        beq     wait
        move.l  (0x462).w,(0x1010).w
        move.l  (0x466).w,(0x1014).w
        move.l  (0x4BA).w,(0x1018).w
        rts
