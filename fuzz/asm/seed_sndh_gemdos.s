| Seed SNDH file for the player and emulator targets: the GEMDOS memory calls drivers of
| the STE make (Sversion, Malloc with the -1 query, Mxalloc, Mshrink, Mfree and a request
| that cannot fit), then tables copied into the block it got and played from there on the
| YM-2149. The three branches make it a replay too (init at 0, play at 8).
        .text
        bra.w   init
        bra.w   exit
        bra.w   play
        .ascii  "SNDH"
        .ascii  "TITLgemdos seed"
        .byte   0
        .ascii  "TC50"
        .byte   0
        .ascii  "HDNS"
        .even

init:   movem.l d1-d7/a0-a6,-(sp)
        move.w  #0x30,-(sp)             | Sversion
        trap    #1
        addq.l  #2,sp
        move.l  #-1,-(sp)               | Malloc(-1): the largest free block
        move.w  #0x48,-(sp)
        trap    #1
        addq.l  #6,sp
        move.l  #0x7ffff0,-(sp)         | Malloc: more than the machine has
        move.w  #0x48,-(sp)
        trap    #1
        addq.l  #6,sp
        move.w  #3,-(sp)                | Mxalloc(0x1000, any memory)
        move.l  #0x1000,-(sp)
        move.w  #0x44,-(sp)
        trap    #1
        addq.l  #8,sp
        move.l  d0,d7
        move.l  #0x100,-(sp)            | Mshrink(block, 0x100)
        move.l  d7,-(sp)
        clr.w   -(sp)
        move.w  #0x4a,-(sp)
        trap    #1
        lea     12(sp),sp
        move.l  d7,-(sp)                | Mfree(block)
        move.w  #0x49,-(sp)
        trap    #1
        addq.l  #6,sp
        move.l  #0x1e7c8,-(sp)          | Malloc: a driver's table block
        move.w  #0x48,-(sp)
        trap    #1
        addq.l  #6,sp
        lea     block(pc),a0
        move.l  d0,(a0)
        beq     init_done
        movea.l d0,a1                   | the sound registers, copied into the block
        lea     regs(pc),a0
        moveq   #13,d0
1:      move.b  (a0)+,(a1)+
        dbra    d0,1b
init_done:
        movem.l (sp)+,d1-d7/a0-a6
exit:   rts

play:   move.l  block(pc),d0
        beq     2f
        movea.l d0,a0
        addq.b  #5,(a0)                 | tone A period, low byte
        moveq   #13,d0
1:      move.b  d0,(0xffff8800).w
        move.b  (a0,d0.w),(0xffff8802).w
        dbra    d0,1b
2:      rts

block:  .long   0
regs:   .byte   0x1c,0x01,0x3b,0x02,0x8e,0x00,0x10,0x38,0x0f,0x0e,0x10,0x00,0x20,0x0a
        .even
